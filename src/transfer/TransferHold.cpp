/*
 * Counts nested holds in file-wide state. The first hold calls the holder with true, and only the
 * last release clears the stop flags and calls it with false.
 */
#include "transfer/TransferHold.h"

#include "platform/FtpClient.h"

namespace {

int Holds = 0;
bool Stopping = false;
std::function<void(bool)> Holder;

}

TransferHold::TransferHold()
{
    if (Holds++ == 0 && Holder)
        Holder(true);
}

TransferHold::~TransferHold()
{
    if (--Holds > 0)
        return;
    // This lets the next transfer run after a stop.
    Stopping = false;
    FtpClient::setStopped(false);
    if (Holder)
        Holder(false);
}

bool TransferHold::underWay()
{
    return Holds > 0;
}

void TransferHold::setHolder(std::function<void(bool held)> holder)
{
    Holder = std::move(holder);
}

void TransferHold::stop()
{
    if (!underWay())
        return;
    Stopping = true;
    FtpClient::setStopped(true);
}

bool TransferHold::stopping()
{
    return Stopping;
}
