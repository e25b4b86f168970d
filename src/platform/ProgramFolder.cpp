#include "platform/ProgramFolder.h"

#include "platform/EngineError.h"
#include "platform/FileLocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString programFolder()
{
    const QString overridden = qEnvironmentVariable("VERDANTA_PROGRAM_FOLDER");
    const QString folder = overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString programPath(const QString &relative)
{
    return QDir(programFolder()).filePath(relative);
}

QString singleCopyLockPath()
{
    return programPath("selworth.kx2.lock");
}

bool holdSingleCopyLock()
{
    // The descriptors stay open for the rest of the process's life; their
    // locks go with the process however it ends, so nothing a crash, a kill
    // or a power cut leaves behind counts, and a frozen copy still holds its own.
    static std::map<QString, int> held;
    const QString path = singleCopyLockPath();
    if (held.count(path))
        return true;
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Another account's copy made the file: reading it is enough to lock it.
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // Where the lock cannot even be made, no copy can write the records
        // either: the open of the database tells the farmer why.
        if (error == EROFS || (error == EACCES && !QFile::exists(path)))
            return true;
        throw EngineError(ErrorNumber::PathFileAccess,
                          "Could not use '" + path + "': " + QString::fromLocal8Bit(std::strerror(error)));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return false;
        throw locksRefused(path, error);
    }
    // The other accounts that share the program folder must be able to open
    // the file to see that this copy runs, whatever the umask made of it.
    ::fchmod(fd, 0644);
    held[path] = fd;
    return true;
}

QString plainFileName(const QString &name, const QString &what)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\')
        || name.contains(QChar(0)))
        throw EngineError(ErrorNumber::BadFileName, "Bad file name or number: " + what + " is not a plain file name");
    return name;
}
