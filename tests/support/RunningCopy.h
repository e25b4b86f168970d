#pragma once

#include <QString>

// Holds the program folder's single-copy lock as a running copy of the
// program does, while it lives.
class RunningCopy
{
public:
    RunningCopy();
    ~RunningCopy();
    RunningCopy(const RunningCopy &) = delete;
    RunningCopy &operator=(const RunningCopy &) = delete;

    bool holdsTheLock() const { return m_held; }

private:
    int m_fd;
    bool m_held;
};

// Whether some process holds the single-copy lock of that program folder,
// as the system's lock table tells it: looking takes no lock of its own, so
// a copy that is starting meanwhile never finds it taken by the test.
bool copyRunsIn(const QString &programFolder);
