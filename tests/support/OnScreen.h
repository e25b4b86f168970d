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

// What the farmer sees and does, through the widgets as they are drawn.

// Whether the view draws the row: its cell lies inside the viewport and is not empty.
bool drawsRow(const QAbstractItemView *view, int row);
// The text of a cell as drawn; "(not drawn)" when the view does not draw its row.
QString drawnCell(const QAbstractItemView *view, int row, int column);
// The texts of a column in the rows that the view draws, top to bottom.
QStringList drawnColumn(const QAbstractItemView *view, int column);
// Whether the control can be used: shown and enabled.
bool usable(const QWidget *control);

// Clicks the cell where the view draws it, making it the current cell.
void clickCell(QAbstractItemView *view, int row, int column);
// Types a cell's text: a double-click opens its editor, the keys replace what
// it holds, and Return closes it. The row is stored when the farmer leaves it.
void typeInCell(QAbstractItemView *view, int row, int column, const QString &text);
// Clicks the cell and presses Delete.
void deleteRowByKey(QAbstractItemView *view, int row);

// Types a text into the control key by key, letters beyond ASCII and line
// ends too; replaceText first selects what it holds and deletes it.
void typeText(QWidget *control, const QString &text);
void replaceText(QWidget *control, const QString &text);
// The entries a list shows when the farmer opens it.
QStringList shownEntries(QComboBox *list);

// Clicks at a point of a widget as the window system does: on the child
// drawn at that point.
void clickAt(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// Picks an entry by clicking it in the list's open popup.
void pickEntry(QComboBox *list, const QString &text);
// Types a date into a picker shown month, day, year, as the farmer does: a
// click on its date text, then each section typed over, from the first one on.
void typeDate(QDateTimeEdit *picker, QDate date);
