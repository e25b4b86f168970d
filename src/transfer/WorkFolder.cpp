#include "transfer/WorkFolder.h"

#include "startup/Helpers.h"
#include "platform/EngineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

// The work folder keeps the case of the Windows folder: on this system a path
// in other case is another path.
QString EnterWorkFolder()
{
    const QString folder = GetWindowsDir() + "temp";
    if (QDir::setCurrent(folder))
        return folder;
    if (QFileInfo::exists(folder))
        throw EngineError(ErrorNumber::PathFileAccess, "Path/File access error");
    // The update is fetched, checked and started here: the folder is the farmer's alone.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 || !QDir::setCurrent(folder))
        throw EngineError(ErrorNumber::PathNotFound, "Path not found");
    return folder;
}
