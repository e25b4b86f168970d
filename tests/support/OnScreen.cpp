#include "OnScreen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

int firstShownColumn(const QAbstractItemView *view)
{
    const auto *table = qobject_cast<const QTableView *>(view);
    for (int column = 0; column < view->model()->columnCount(); ++column)
        if (!table || !table->isColumnHidden(column))
            return column;
    return 0;
}

QRect cellRect(QAbstractItemView *view, int row, int column)
{
    const QModelIndex cell = view->model()->index(row, column);
    view->scrollTo(cell);
    const QRect rect = view->visualRect(cell);
    if (rect.isEmpty() || !view->viewport()->rect().contains(rect.center()))
        qFatal("the cell %d, %d is not drawn", row, column);
    return rect;
}

} // namespace

bool drawsRow(const QAbstractItemView *view, int row)
{
    if (!view->isVisible() || row < 0 || row >= view->model()->rowCount())
        return false;
    const QRect rect = view->visualRect(view->model()->index(row, firstShownColumn(view)));
    return !rect.isEmpty() && view->viewport()->rect().contains(rect);
}

QString drawnCell(const QAbstractItemView *view, int row, int column)
{
    return drawsRow(view, row) ? view->model()->index(row, column).data().toString() : QString("(not drawn)");
}

QStringList drawnColumn(const QAbstractItemView *view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (drawsRow(view, row))
            texts << view->model()->index(row, column).data().toString();
    return texts;
}

bool usable(const QWidget *control)
{
    return control && control->isVisible() && control->isEnabled();
}

void clickCell(QAbstractItemView *view, int row, int column)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellRect(view, row, column).center());
}

void typeInCell(QAbstractItemView *view, int row, int column, const QString &text)
{
    const QPoint centre = cellRect(view, row, column).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    QWidget *editor = view->indexWidget(view->model()->index(row, column));
    if (!editor)
        editor = QApplication::focusWidget();
    if (!editor || editor->parentWidget() != view->viewport())
        qFatal("no editor opened on the cell %d, %d", row, column);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over and closes once the key has been handled.
    const QPointer<QWidget> open(editor);
    if (!QTest::qWaitFor([open] { return !open || !open->isVisible(); }))
        qFatal("the cell's editor stayed open");
}

void deleteRowByKey(QAbstractItemView *view, int row)
{
    clickCell(view, row, firstShownColumn(view));
    QTest::keyClick(view, Qt::Key_Delete);
}

void typeText(QWidget *control, const QString &text)
{
    for (const QChar c : text) {
        if (c == '\n')
            QTest::keyClick(control, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void replaceText(QWidget *control, const QString &text)
{
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    typeText(control, text);
}

QStringList shownEntries(QComboBox *list)
{
    list->showPopup();
    const QStringList entries = drawnColumn(list->view(), list->modelColumn());
    list->hidePopup();
    return entries;
}

void clickAt(QWidget *widget, QPoint at, Qt::MouseButton button)
{
    QWidget *target = widget->childAt(at);
    if (!target)
        target = widget;
    QTest::mouseClick(target, button, {}, target->mapFrom(widget, at));
}

void pickEntry(QComboBox *list, const QString &text)
{
    const int position = list->findText(text);
    if (position < 0)
        qFatal("the list holds no entry %s", qPrintable(text));
    list->showPopup();
    QAbstractItemView *entries = list->view();
    const QModelIndex entry = entries->model()->index(position, list->modelColumn());
    entries->scrollTo(entry);
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, entries->visualRect(entry).center());
}

void typeDate(QDateTimeEdit *picker, QDate date)
{
    clickAt(picker, QPoint(5, picker->height() / 2));
    QWidget *focus = QApplication::focusWidget();
    if (focus != picker && (!focus || focus->parentWidget() != picker))
        qFatal("the picker took no focus");
    // Tab and back select the first section whole, as typing over it needs; a
    // section typed to its full width hands over to the next one.
    QTest::keyClick(focus, Qt::Key_Home);
    QTest::keyClick(focus, Qt::Key_Tab);
    QTest::keyClick(focus, Qt::Key_Backtab);
    QTest::keyClicks(focus, date.toString("MMddyyyy"));
}
