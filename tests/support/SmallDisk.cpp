/*
 * Mounts a tmpfs of a given size on a temporary folder and shapes its space for a test. leaveFree
 * fills the disk with one preallocated filler file, and makeRoom deletes that file again.
 * makeReadOnly remounts the same folder read-only. The destructor detaches the mount only when the
 * constructor's mount succeeded.
 */
#include "SmallDisk.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

SmallDisk::SmallDisk(qint64 bytes)
{
    // For 1048576 bytes the options read "size=1048576,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    m_mounted = m_mountPoint.isValid()
                && ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // Detached at once, even while a file on it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(path()).constData(), &info) != 0)
        return -1;
    // f_bavail counts the blocks left to unprivileged users, in units of f_frsize bytes.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

void SmallDisk::leaveFree(qint64 bytes) const
{
    // With 4096 bytes free and 1024 wanted, take is 3072. A failed statvfs gives -1, and so
    // nothing is taken.
    const qint64 take = freeBytes() - bytes;
    if (take <= 0)
        return;
    const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_fallocate reserves the blocks without writing them, so the space is gone at once.
    if (fd < 0 || ::posix_fallocate(fd, 0, take) != 0)
        qFatal("cannot fill the small disk");
    ::close(fd);
}

void SmallDisk::makeRoom() const
{
    // Only the filler goes; other files on the disk keep their space.
    QFile::remove(fillerPath());
}

bool SmallDisk::makeReadOnly() const
{
    return ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
