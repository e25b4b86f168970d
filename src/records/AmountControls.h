#pragma once

#include <QString>

class DateTimePicker;
class QPushButton;
class QWidget;
class ToolWindow;
class UnboundGrid;

// The controls that the move and the removal windows share.

// An amount grid whose edited rows are checked before they are committed;
// rejected tells whether the last committed entry was refused and is still in
// the grid.
UnboundGrid *addAmountGrid(ToolWindow *window, const QString &name, bool &rejected);

// DTPicker1, the moment of the operation, with its caption to the left.
DateTimePicker *addDatePicker(QWidget *window, const QString &caption, int left, int top);

// The row of buttons: All, None, Clear, the window's action and Close. All
// and None set the grid's amounts; Close closes the window.
struct AmountButtons
{
    QPushButton *cmdAll;
    QPushButton *cmdNone;
    QPushButton *cmdClear;
    QPushButton *cmdMove;
    QPushButton *cmdCancel;

    // Close stays usable whatever the choice.
    void setEnabled(bool enabled) const;
};

AmountButtons addAmountButtons(ToolWindow *window, UnboundGrid *grid, const QString &action, int left, int top);
