#pragma once

#include <Qt>

// The screen-wide mouse pointer: the hourglass of long operations and the
// shapes the map shows under the pointer.
Qt::CursorShape screenPointer();
void setScreenPointer(Qt::CursorShape shape);

// Keeps the hourglass on for the whole of a long operation made of steps
// that each set the normal pointer when they end: while one is held, the
// normal pointer is the hourglass. A message box shows the normal pointer
// while it waits for the farmer.
class HourglassHold
{
public:
    HourglassHold();
    ~HourglassHold();
    HourglassHold(const HourglassHold &) = delete;
    HourglassHold &operator=(const HourglassHold &) = delete;

    static bool held();
};

// The normal pointer over a box that waits for the farmer inside a held
// hourglass; the hourglass again once the box has gone.
class PointerWhileAsked
{
public:
    PointerWhileAsked();
    ~PointerWhileAsked();
    PointerWhileAsked(const PointerWhileAsked &) = delete;
    PointerWhileAsked &operator=(const PointerWhileAsked &) = delete;

private:
    bool m_pushed = false;
};
