/*
 * Builds the controls the move and removal windows share and wires them to the grid rules of
 * Batches. Each edit in the grid passes CheckAmountCell before it is committed, and All and None
 * rewrite the grid's amounts. Clear and the action button are only placed and named here, so the
 * caller connects them.
 */
#include "records/AmountControls.h"
#include "records/Batches.h"

#include "platform/DateTimePicker.h"
#include "platform/UnboundGrid.h"
#include "platform/WindowGeometry.h"
#include "windowkit/ToolWindow.h"

#include <QLabel>
#include <QPushButton>

UnboundGrid *addAmountGrid(ToolWindow *window, const QString &name, bool &rejected)
{
    UnboundGrid *grid = makeCountGrid(true, window);
    grid->setObjectName(name);
    // rejected is captured by reference, so the caller's flag must outlive the grid's connections.
    QObject::connect(grid, &UnboundGrid::beforeUpdate, window,
                     [grid, window, &rejected](bool &cancel) { CheckAmountCell(grid, window, cancel, rejected); });
    // A refusal stands only while the refused entry is in the grid.
    QObject::connect(grid, &UnboundGrid::pendingDropped, window, [&rejected] { rejected = false; });
    return grid;
}

DateTimePicker *addDatePicker(QWidget *window, const QString &caption, int left, int top)
{
    auto *label = new QLabel(caption, window);
    setGeometryTwips(label, left, top, 1200, 255);
    auto *picker = new DateTimePicker(window);
    picker->setObjectName("DTPicker1");
    setGeometryTwips(picker, left + 1260, top - 40, 2400, 315);
    return picker;
}

AmountButtons addAmountButtons(ToolWindow *window, UnboundGrid *grid, const QString &action, int left, int top)
{
    // Each call places a button at the current left and then moves left past it, leaving a 45-twip
    // gap. A braced list is evaluated in order, so with left at 100 All lands at 100, None at 880,
    // Clear at 1660, the action at 2440 and Close at 3940.
    auto button = [window, top, &left](const char *name, const QString &caption, int width) {
        auto *b = new QPushButton(caption, window);
        b->setObjectName(name);
        setGeometryTwips(b, left, top, width, 375);
        left += width + 45;
        return b;
    };
    const AmountButtons buttons = {button("cmdAll", "All", 735), button("cmdNone", "None", 735),
                                   button("cmdClear", "Clear", 735), button("cmdMove", action, 1455),
                                   button("cmdCancel", "Close", 1140)};
    QObject::connect(buttons.cmdAll, &QPushButton::clicked, window, [grid, window] { SetAllAmounts(grid, window); });
    QObject::connect(buttons.cmdNone, &QPushButton::clicked, window, [grid] { SetNoAmounts(grid); });
    QObject::connect(buttons.cmdCancel, &QPushButton::clicked, window, &QWidget::close);
    buttons.setEnabled(false);
    return buttons;
}

void AmountButtons::setEnabled(bool enabled) const
{
    for (QPushButton *b : {cmdAll, cmdNone, cmdClear, cmdMove})
        b->setEnabled(enabled);
}
