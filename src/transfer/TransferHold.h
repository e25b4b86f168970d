#pragma once

#include <functional>

// One transfer at a time. Whatever starts one (a menu, F1, the help index)
// holds it for as long as it runs; a hold taken inside another never lets go
// of the outer one, since only the end of the last hold gives everything back.
class TransferHold
{
public:
    TransferHold();
    ~TransferHold();
    TransferHold(const TransferHold &) = delete;
    TransferHold &operator=(const TransferHold &) = delete;

    static bool underWay();
    // The main window holds back its controls and windows when the first hold
    // begins (true) and gives them back when the last one ends (false).
    static void setHolder(std::function<void(bool held)> holder);
    // Ends the running transfer at once (the program is to end); the next
    // transfer may run once the last hold has ended.
    static void stop();
    // Whether the running transfer has been told to stop: what is left of it
    // ends at its next step, and tells the farmer nothing.
    static bool stopping();
};
