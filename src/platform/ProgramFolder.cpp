#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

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
