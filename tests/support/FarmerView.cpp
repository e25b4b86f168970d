/*
 * Test helpers that read item views and controls, and act on them, only as they appear on screen.
 * isDrawn is the shared check: shownText, drawnRows and clickCell all refuse a cell the view does
 * not paint in its viewport. typeInCell builds on clickCell, opens the view's editor, replaces its
 * text through typeKeys and commits with Return. Each action returns false instead of acting when
 * its cell or control cannot be reached.
 */
#include "FarmerView.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

bool isDrawn(const QAbstractItemView *view, int row, int column)
{
    if (!view->isVisible())
        return false;
    // An out-of-range row or column gives an invalid index, which the isValid test below turns
    // into false.
    const QModelIndex cell = view->model()->index(row, column);
    const QRect rect = view->visualRect(cell);
    return cell.isValid() && !rect.isEmpty() && view->viewport()->rect().intersects(rect);
}

int drawnRows(const QAbstractItemView *view)
{
    int drawn = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            if (isDrawn(view, row, column)) {
                ++drawn;
                // One drawn cell is enough to count a row, so a row with three drawn columns still
                // adds 1.
                break;
            }
        }
    }
    return drawn;
}

QString shownText(const QAbstractItemView *view, int row, int column)
{
    if (!isDrawn(view, row, column))
        return {};
    return view->model()->index(row, column).data(Qt::DisplayRole).toString();
}

bool clickCell(QAbstractItemView *view, int row, int column)
{
    if (!isDrawn(view, row, column))
        return false;
    const QModelIndex cell = view->model()->index(row, column);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    // A click can land without moving the current index; comparing afterwards reports whether the
    // cell really became current.
    return view->currentIndex() == cell;
}

bool typeInCell(QAbstractItemView *view, int row, int column, const QString &text)
{
    if (!clickCell(view, row, column))
        return false;
    const QModelIndex cell = view->model()->index(row, column);
    // When the click itself already opened an editor, F2 is skipped so it is not pressed into the
    // open editor.
    if (!view->indexWidget(cell))
        QTest::keyClick(view, Qt::Key_F2);
    // Only a line-edit editor is handled; any other editor type, or none, gives false.
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
    if (!editor)
        return false;
    // Select-all then Delete empties the editor, so the typed text replaces the old value instead
    // of extending it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    typeKeys(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key has been handled.
    QCoreApplication::processEvents();
    // The editor closes once it has committed; one still open means Return did not end the edit.
    return !view->indexWidget(cell);
}

void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // ASCII goes through keyClick as real keys; any other character is sent as a text-only
        // event with Key_unknown.
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

bool clickControl(QWidget *control)
{
    if (!control->isVisible() || !control->isEnabled())
        return false;
    QTest::mouseClick(control, Qt::LeftButton);
    return true;
}
