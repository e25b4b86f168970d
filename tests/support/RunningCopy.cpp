/*
 * Takes and looks for the program folder's single-copy lock, which is a flock on a lock file. The
 * constructor opens the lock file, creating it when missing, and tries an exclusive lock without
 * waiting. It keeps the descriptor open, so the lock lasts until the destructor closes it.
 * copyRunsIn never opens the file for locking: it finds the file's device and inode and looks for
 * a FLOCK entry on them in the kernel's lock table.
 */
#include "RunningCopy.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// LOCK_NB makes a lock held by another process fail at once instead of waiting; m_held is then
// false, as it is when the file cannot be opened.
RunningCopy::RunningCopy()
    : m_fd(::open(QFile::encodeName(singleCopyLockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)),
      m_held(m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
{
}

RunningCopy::~RunningCopy()
{
    // Closing the descriptor gives the flock back.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool copyRunsIn(const QString &programFolder)
{
    // The lock file of the same name, but in the given folder rather than the folder
    // singleCopyLockPath names.
    const QString lock = QDir(programFolder).filePath(QFileInfo(singleCopyLockPath()).fileName());
    struct stat info = {};
    if (::stat(QFile::encodeName(lock).constData(), &info) != 0)
        return false;
    // A line of the table: "1: FLOCK  ADVISORY  WRITE 1234 fe:00:567 0 EOF",
    // the device's numbers in hexadecimal.
    const QString file = QString::asprintf("%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                                           static_cast<unsigned long>(info.st_ino));
    QFile table("/proc/locks");
    if (!table.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // fields[1] is the kind of lock and fields[5] its device and inode, so a POSIX lock, or a
        // lock on another file, does not count.
        if (fields.size() > 5 && fields[1] == "FLOCK" && fields[5] == file.toLatin1())
            return true;
    }
    return false;
}
