#pragma once

#include <Qt>

// The screen-wide mouse pointer: the hourglass of long operations and the
// shapes the map shows under the pointer.
Qt::CursorShape screenPointer();
void setScreenPointer(Qt::CursorShape shape);
