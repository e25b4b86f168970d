#include "platform/CheckedProgram.h"

#include "platform/PrivateFiles.h"
#include "platform/UpdateSignature.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

CheckedProgram::CheckedProgram(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat file = {};
    if (fd >= 0 && ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == ::geteuid())
        m_fd = fd;
    else if (fd >= 0)
        ::close(fd);
}

CheckedProgram::~CheckedProgram()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CheckedProgram::isSignedBy(const QString &signedName, const QString &signaturePath,
                                const QString &publicKeyBase64) const
{
    return m_fd >= 0 && ::isSignedBy(m_fd, signedName, signaturePath, publicKeyBase64);
}

// Started from the descriptor (fexecve), not by its name. The child is
// started twice over, as QProcess::startDetached does, so that it is no
// child of this process; whether the start succeeded comes back through a
// pipe that the start itself closes.
bool CheckedProgram::startDetached(const QString &folder) const
{
    if (m_fd < 0 || ::fchmod(m_fd, S_IRWXU) != 0)
        return false;
    const QByteArray where = QFile::encodeName(folder);
    char name[] = "update.exe";
    char *arguments[] = {name, nullptr};
    const mode_t mask = sessionFileMask();
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild > 0)
            ::_exit(0);
        int error = grandchild < 0 ? errno : 0;
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::umask(mask);
        // A script's interpreter reads the script by its descriptor, which must stay open.
        if (error == 0 && (::chdir(where.constData()) != 0 || ::fcntl(m_fd, F_SETFD, 0) != 0))
            error = errno;
        else if (error == 0)
            ::fexecve(m_fd, arguments, environ);
        error = error ? error : errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    bool started = false;
    if (child > 0) {
        ::waitpid(child, nullptr, 0);
        int error = 0;
        ssize_t n;
        do
            n = ::read(report[0], &error, sizeof error);
        while (n < 0 && errno == EINTR);
        started = n == 0;
    }
    ::close(report[0]);
    return started;
}
