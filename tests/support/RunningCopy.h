#pragma once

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
