#pragma once

#include <functional>

class QAbstractButton;

// Connects a button to the operation it starts so that each press runs the
// operation once. A press that comes while the operation is under way (the
// second click of a double-click, a click queued behind a slow disk, a key)
// is delivered where the operation lets pending window messages run or shows
// its message; run there, it would do again what the first run has not yet
// finished doing. Such a press does nothing.
void connectOncePerPress(QAbstractButton *button, std::function<void()> operation);
