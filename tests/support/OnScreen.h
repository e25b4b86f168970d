#pragma once

#include <QDate>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

class QAbstractItemView;
class QComboBox;
class QDateTimeEdit;
class QWidget;

// A window as the farmer meets it: only what a view draws is there, only a
// control that is shown and enabled can be used, and cells are typed into
// through the view's own editor.

// Whether the view draws the cell: the view is shown and the cell's rectangle
// is not empty and lies in the viewport (a hidden column draws nothing).
bool drawsCell(const QAbstractItemView *view, int row, int column);
// Whether the view draws the row, in its first shown column.
bool drawsRow(const QAbstractItemView *view, int row);
// How many rows the view draws.
int drawnRows(const QAbstractItemView *view);
// The text the view draws in a cell; a null text when it draws no such cell.
QString shownText(const QAbstractItemView *view, int row, int column);
// The texts of a column in the rows that the view draws, top to bottom.
QStringList drawnColumn(const QAbstractItemView *view, int column);
// Every text a window draws, each after its control's name: its labels, text
// boxes, lists (the text shown and the entries the open list shows) and the
// cells of its grids, column by column.
QStringList drawnTexts(QWidget *window);
// Whether the control can be used: shown and enabled.
bool usable(const QWidget *control);
// Clicks a control with the mouse; false, without a click, when it cannot be used.
bool clickControl(QWidget *control);

// Clicks a cell where the view draws it, as the farmer does to make it current
// (leaving an edited row commits it, and a refused row keeps him there); false,
// without a click, when the view draws no such cell.
[[nodiscard]] bool clickCell(QAbstractItemView *view, int row, int column);
// Types into a cell: a click on it, F2 for its editor, the keys in place of
// what the editor holds, Return. The row is committed when the farmer leaves
// it. False when the cell is not drawn or not made current, no editor opens or
// it stays open.
[[nodiscard]] bool typeInCell(QAbstractItemView *view, int row, int column, const QString &text);
// Clicks the row and presses Delete.
[[nodiscard]] bool deleteRowByKey(QAbstractItemView *view, int row);

// Types a text into the control key by key, letters beyond ASCII and line
// ends too; a key gives one whole character code, as a keyboard does (an
// emoji in one press, a separate accent in a press of its own); replaceText
// first selects what it holds and deletes it.
void typeText(QWidget *control, const QString &text);
void replaceText(QWidget *control, const QString &text);
// Pastes a text into the control at its cursor with Ctrl+V.
void pasteText(QWidget *control, const QString &text);
// The entries a list shows when the farmer opens it.
QStringList shownEntries(QComboBox *list);

// Clicks at a point of a widget as the window system does: on the child
// drawn at that point.
void clickAt(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// Queues a click on the middle of a control as the window system queues one
// that comes while the program is busy: it is delivered when pending window
// messages next run.
void queueClick(QWidget *control);
// Queues the events of a quick double-click on the middle of a control, all
// delivered when pending window messages next run; what the first click
// starts is under way when the second click comes.
void queueDoubleClick(QWidget *control);
// Picks an entry by clicking it in the list's open popup.
void pickEntry(QComboBox *list, const QString &text);
// How an assistive tool (a screen reader, voice control) changes a text box
// through its accessible interface: its whole value set, its text replaced
// through the editable-text interface, or a text inserted at its end.
enum class AssistiveEdit { SetValue, ReplaceText, InsertText };
// Changes a text box's text as an assistive tool does; false, changing
// nothing, when the box gives no accessible interface for that edit.
[[nodiscard]] bool editAccessibly(QWidget *box, AssistiveEdit how, const QString &text);
// Types a date into a picker shown month, day, year, as the farmer does: a
// click on its date text, then each section typed over, from the first one on.
void typeDate(QDateTimeEdit *picker, QDate date);
