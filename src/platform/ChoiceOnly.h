#pragma once

class QWidget;

// Makes a list take only what is chosen from it: every key pressed in it is
// discarded (Tab and Backtab still move the focus on), and so is the wheel.
void discardTyping(QWidget *list);
