#include "platform/FileLocks.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

bool locksRefusedOn(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Closing a descriptor of the file would drop every lock this process
    // holds on it, the engine's among them; a child of its own asks instead,
    // with nothing but system calls between fork and exit.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        struct flock probe = {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        const bool refused = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) != 0 && errno == ENOLCK;
        ::_exit(refused ? 1 : 0);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

EngineError locksRefused(const QString &path, int error)
{
    return EngineError(ErrorNumber::PathFileAccess, "Could not lock '" + path
                                                        + "': the disk that holds it grants no file locks ("
                                                        + QString::fromLocal8Bit(std::strerror(error)) + ")");
}
