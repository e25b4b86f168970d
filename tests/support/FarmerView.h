#pragma once

#include <QString>

class QAbstractItemView;
class QWidget;

// A window as the farmer meets it: only what a view draws is there, only a
// control that is shown and enabled can be clicked, and cells are typed into
// through the view's own editor.

// Whether the view draws the cell: the view is shown and the cell's rectangle
// is not empty and lies in the viewport (a hidden column draws nothing).
bool isDrawn(const QAbstractItemView *view, int row, int column);
// The rows that the view draws.
int drawnRows(const QAbstractItemView *view);
// The text the view draws in a cell; a null text when it draws no such cell.
QString shownText(const QAbstractItemView *view, int row, int column);
// Clicks a cell that the view draws, as the farmer does to make it current
// (leaving an edited row commits it); false when the view draws no such cell
// or the click does not make it current.
bool clickCell(QAbstractItemView *view, int row, int column);
// Types into a cell as the farmer does: a click on the cell, F2 for its
// editor, the text in place of what the editor holds, Return. The row is
// committed when he leaves it. False when the view draws no such cell, the
// click does not make it current, or no editor opens on it.
bool typeInCell(QAbstractItemView *view, int row, int column, const QString &text);
// Types a text key by key into a widget, letters outside ASCII included.
void typeKeys(QWidget *widget, const QString &text);
// Clicks a control with the mouse; false, without a click, when the control
// is not shown or not enabled.
bool clickControl(QWidget *control);
