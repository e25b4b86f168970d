/*
 * Keeps the program's files owner-only: the umask is narrowed once and the session's mask
 * remembered, new files are made exclusively without following links, and a replacement takes over
 * the replaced file's mode and owner.
 */
#include "platform/PrivateFiles.h"

#include <QFile>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::optional<mode_t> SessionMask;
}

void keepNewFilesPrivate()
{
    const mode_t session = ::umask(077);
    // umask gives back the mask it replaces, so only the first call sees the session's own; a
    // later call would record 077.
    if (!SessionMask)
        SessionMask = session;
}

mode_t sessionFileMask()
{
    if (SessionMask)
        return *SessionMask;
    // The umask can only be read by setting it, so the old value goes straight back.
    const mode_t current = ::umask(077);
    ::umask(current);
    return current;
}

bool createPrivately(QFile &file, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return false;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    file.setFileName(path);
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

void takeModeOf(const QString &replaced, const QString &file)
{
    struct stat old = {};
    if (::lstat(QFile::encodeName(replaced).constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    const QByteArray name = QFile::encodeName(file);
    // Only an owner the system allows; the owner goes first, since a change
    // of owner may clear bits of the mode.
    if (::lchown(name.constData(), old.st_uid, old.st_gid) != 0)
        (void)::lchown(name.constData(), uid_t(-1), old.st_gid);
    ::chmod(name.constData(), old.st_mode & 07777);
}
