#include "platform/ProgramFolder.h"

#include "platform/EngineError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

#include <map>
#include <memory>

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

bool holdSingleCopyLock()
{
    // Released only when the program ends, after its last window and its databases.
    static std::map<QString, std::unique_ptr<QLockFile>> held;
    const QString path = singleCopyLockPath();
    if (held.count(path))
        return true;
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    held[path] = std::move(lock);
    return true;
}

QString plainFileName(const QString &name, const QString &what)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\')
        || name.contains(QChar(0)))
        throw EngineError(ErrorNumber::BadFileName, "Bad file name or number: " + what + " is not a plain file name");
    return name;
}
