#pragma once

#include <functional>

// Makes the program end as it does when the system shuts down: on SIGTERM, or
// SIGINT or SIGHUP as the end of the terminal's session, the open modal boxes
// close as if cancelled, then every window of its own (not owned by another)
// closes as by its close box, so that each runs its own close (the main
// window saves its place and closes its tool windows), and the program goes
// on to its normal end.
void endOnTerminationSignals();

// Runs the start, then the program's event loop until it ends; gives its
// exit code (0 when the start ended the program). When the session ended
// during the start, what the start showed closes and the program ends at
// once.
int runUntilTheEnd(const std::function<bool()> &start);
