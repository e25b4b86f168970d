#include "platform/ProgramFolder.h"

#include "platform/EngineError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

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
    const QByteArray folder = QCryptographicHash::hash(programFolder().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(QDir::tempPath()).filePath("verdanta-" + folder.left(16) + ".lock");
}

bool anotherCopyRunning()
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QLockFile(singleCopyLockPath()).getLockInfo(&pid, &host, &application))
        return false;
    if (pid <= 0 || pid == QCoreApplication::applicationPid() || host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString plainFileName(const QString &name, const QString &what)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\')
        || name.contains(QChar(0)))
        throw EngineError(ErrorNumber::BadFileName, "Bad file name or number: " + what + " is not a plain file name");
    return name;
}
