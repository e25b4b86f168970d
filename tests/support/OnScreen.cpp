/*
 * Test helpers that read a window only as it is drawn and act on it through simulated mouse,
 * keyboard, clipboard and accessibility input. drawsCell is the base check; drawsRow tests a row
 * by its first column that is not hidden, and drawnRows, drawnColumn, drawnTexts and shownEntries
 * build on it. Input goes through QTest or posted events: clickCell scrolls before clicking,
 * typeInCell and replaceText feed typeText, and queueClick and queueDoubleClick post events that
 * run only when the event loop next turns. pickEntry and typeDate stop the whole program with
 * qFatal instead of returning when their target is missing.
 */
#include "OnScreen.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// For a table, the first column that is not hidden; any other view uses column 0, and so does a
// table whose columns are all hidden.
int firstShownColumn(const QAbstractItemView *view)
{
    const auto *table = qobject_cast<const QTableView *>(view);
    for (int column = 0; column < view->model()->columnCount(); ++column)
        if (!table || !table->isColumnHidden(column))
            return column;
    return 0;
}

// A delegate's editor is taken from indexWidget, or failing that from the focus widget when it
// sits directly on the viewport; otherwise nullptr.
QWidget *openEditor(QAbstractItemView *view, const QModelIndex &cell)
{
    if (QWidget *editor = view->indexWidget(cell))
        return editor;
    QWidget *focus = QApplication::focusWidget();
    return focus && focus->parentWidget() == view->viewport() ? focus : nullptr;
}

} // namespace

bool drawsCell(const QAbstractItemView *view, int row, int column)
{
    if (!view->isVisible())
        return false;
    const QModelIndex cell = view->model()->index(row, column);
    const QRect rect = view->visualRect(cell);
    return cell.isValid() && !rect.isEmpty() && view->viewport()->rect().intersects(rect);
}

bool drawsRow(const QAbstractItemView *view, int row)
{
    return drawsCell(view, row, firstShownColumn(view));
}

int drawnRows(const QAbstractItemView *view)
{
    int drawn = 0;
    // Each row counts once, judged by its first shown column: in a table with column 0 hidden,
    // column 1 decides.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        drawn += drawsRow(view, row) ? 1 : 0;
    return drawn;
}

QString shownText(const QAbstractItemView *view, int row, int column)
{
    if (!drawsCell(view, row, column))
        return {};
    return view->model()->index(row, column).data(Qt::DisplayRole).toString();
}

QStringList drawnColumn(const QAbstractItemView *view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (drawsRow(view, row))
            texts << view->model()->index(row, column).data().toString();
    return texts;
}

QStringList drawnTexts(QWidget *window)
{
    QStringList texts;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // A list's or a picker's own text box is read with the list or picker.
        QWidget *owner = control->parentWidget();
        // Hidden controls, the text box inside a combo box or spin box, and header views are
        // skipped; the combo box reports its own text.
        if (!control->isVisible() || qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner)
            || qobject_cast<QHeaderView *>(control))
            continue;
        const QString name = control->objectName() + ": ";
        if (auto *label = qobject_cast<QLabel *>(control))
            texts << name + label->text();
        else if (auto *box = qobject_cast<QLineEdit *>(control))
            texts << name + box->text();
        else if (auto *notes = qobject_cast<QPlainTextEdit *>(control))
            texts << name + notes->toPlainText();
        else if (auto *list = qobject_cast<QComboBox *>(control))
            texts << name + list->currentText() + " [" + shownEntries(list).join(", ") + "]";
        else if (auto *grid = qobject_cast<QAbstractItemView *>(control)) {
            // Cells are gathered row by row, left to right within a row, skipping those not drawn.
            QStringList cells;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                for (int column = 0; column < grid->model()->columnCount(); ++column)
                    if (drawsCell(grid, row, column))
                        cells << shownText(grid, row, column);
            texts << name + cells.join(", ");
        }
    }
    return texts;
}

bool usable(const QWidget *control)
{
    return control && control->isVisible() && control->isEnabled();
}

bool clickControl(QWidget *control)
{
    if (!usable(control))
        return false;
    QTest::mouseClick(control, Qt::LeftButton);
    return true;
}

bool clickCell(QAbstractItemView *view, int row, int column)
{
    const QModelIndex cell = view->model()->index(row, column);
    // Scrolling first brings a row below the visible area into the viewport; a hidden column still
    // fails drawsCell.
    view->scrollTo(cell);
    if (!drawsCell(view, row, column))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    // True means only that a click was sent; typeInCell checks on its own that the cell became
    // current.
    return true;
}

bool typeInCell(QAbstractItemView *view, int row, int column, const QString &text)
{
    const QModelIndex cell = view->model()->index(row, column);
    if (!clickCell(view, row, column) || view->currentIndex() != cell)
        return false;
    if (!view->indexWidget(cell))
        QTest::keyClick(view, Qt::Key_F2);
    // When F2 opened nothing, openEditor returns nullptr and typeInCell gives false.
    QWidget *editor = openEditor(view, cell);
    if (!editor)
        return false;
    replaceText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over and closes once the key has been handled.
    const QPointer<QWidget> open(editor);
    // qWaitFor keeps processing events until the editor is deleted or hidden, or its default
    // timeout runs out, which gives false.
    return QTest::qWaitFor([open] { return !open || !open->isVisible(); });
}

bool deleteRowByKey(QAbstractItemView *view, int row)
{
    if (!clickCell(view, row, firstShownColumn(view)))
        return false;
    // Delete goes to the view itself, with the row current, not to an editor.
    QTest::keyClick(view, Qt::Key_Delete);
    return true;
}

void typeText(QWidget *control, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Newline becomes Return and characters 33 to 126 become key codes. Space, control
        // characters and non-ASCII characters go as text events, and a surrogate pair such as an
        // emoji goes as one two-unit event, with i++ skipping its low half.
        if (c == '\n')
            QTest::keyClick(control, Qt::Key_Return);
        else if (c.unicode() > 32 && c.unicode() < 127)
            QTest::keyClick(control, c.toLatin1());
        else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, text.mid(i++, 2), Qt::NoModifier);
        else
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void pasteText(QWidget *control, const QString &text)
{
    // The clipboard's previous contents are overwritten.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
}

void replaceText(QWidget *control, const QString &text)
{
    // Ctrl+A then Delete clear the control, so the typed text replaces what it held.
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    typeText(control, text);
}

QStringList shownEntries(QComboBox *list)
{
    // The popup is opened so its view is shown; drawsRow returns false for any row while the view
    // is hidden.
    list->showPopup();
    const QStringList entries = drawnColumn(list->view(), list->modelColumn());
    list->hidePopup();
    return entries;
}

void clickAt(QWidget *widget, QPoint at, Qt::MouseButton button)
{
    // childAt returns the deepest child at the point, and mapFrom converts the point into that
    // child's coordinates.
    QWidget *target = widget->childAt(at);
    if (!target)
        target = widget;
    QTest::mouseClick(target, button, {}, target->mapFrom(widget, at));
}

namespace {

void queueMouse(QWidget *control, QEvent::Type type)
{
    const QPointF middle = QRectF(control->rect()).center();
    // Press and double-click events hold the left button; a release holds none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // A posted event is delivered only when the event loop next runs.
    QCoreApplication::postEvent(control, new QMouseEvent(type, middle, control->mapToGlobal(middle), Qt::LeftButton,
                                                         held, Qt::NoModifier));
}

} // namespace

void queueClick(QWidget *control)
{
    queueMouse(control, QEvent::MouseButtonPress);
    queueMouse(control, QEvent::MouseButtonRelease);
}

void queueDoubleClick(QWidget *control)
{
    queueClick(control);
    // Press, release, double-click, release: the sequence the window system delivers for a
    // double-click.
    queueMouse(control, QEvent::MouseButtonDblClick);
    queueMouse(control, QEvent::MouseButtonRelease);
}

void pickEntry(QComboBox *list, const QString &text)
{
    const int position = list->findText(text);
    // A missing entry aborts the whole test program instead of returning.
    if (position < 0)
        qFatal("the list holds no entry %s", qPrintable(text));
    list->showPopup();
    QAbstractItemView *entries = list->view();
    const QModelIndex entry = entries->model()->index(position, list->modelColumn());
    entries->scrollTo(entry);
    // The entry is scrolled into view, then clicked at its centre in the popup's viewport.
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, entries->visualRect(entry).center());
}

void typeDate(QDateTimeEdit *picker, QDate date)
{
    // x = 5 lands near the left edge, where the first section is drawn.
    clickAt(picker, QPoint(5, picker->height() / 2));
    QWidget *focus = QApplication::focusWidget();
    // Focus may land on the picker itself or on a child inside it; either one receives the keys.
    if (focus != picker && (!focus || focus->parentWidget() != picker))
        qFatal("the picker took no focus");
    // Tab and back select the first section whole, as typing over it needs; a
    // section typed to its full width hands over to the next one.
    QTest::keyClick(focus, Qt::Key_Home);
    QTest::keyClick(focus, Qt::Key_Tab);
    QTest::keyClick(focus, Qt::Key_Backtab);
    // Month 3 and day 7 are typed as 03 and 07, each filling its two-digit section so that the
    // next section takes over.
    QTest::keyClicks(focus, date.toString("MMddyyyy"));
}

bool editAccessibly(QWidget *box, AssistiveEdit how, const QString &text)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
    if (!accessible)
        return false;
    if (how == AssistiveEdit::SetValue) {
        // SetValue gives true whether or not the box accepted the value.
        accessible->setText(QAccessible::Value, text);
        return true;
    }
    QAccessibleTextInterface *shown = accessible->textInterface();
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    if (!shown || !editable)
        return false;
    // ReplaceText replaces characters 0 to length, the whole text; InsertText inserts at length,
    // the end.
    const int length = shown->characterCount();
    if (how == AssistiveEdit::ReplaceText)
        editable->replaceText(0, length, text);
    else
        editable->insertText(length, text);
    return true;
}
