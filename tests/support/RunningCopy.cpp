#include "RunningCopy.h"

#include "platform/ProgramFolder.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

RunningCopy::RunningCopy()
    : m_fd(::open(QFile::encodeName(singleCopyLockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)),
      m_held(m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
{
}

RunningCopy::~RunningCopy()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
