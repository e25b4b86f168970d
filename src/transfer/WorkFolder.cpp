#include "transfer/WorkFolder.h"

#include "startup/Helpers.h"
#include "platform/EngineError.h"

#include <QDir>
#include <QFileInfo>

// The work folder keeps the case of the Windows folder: on this system a path
// in other case is another path.
QString EnterWorkFolder()
{
    const QString folder = GetWindowsDir() + "temp";
    if (QDir::setCurrent(folder))
        return folder;
    if (QFileInfo::exists(folder))
        throw EngineError(ErrorNumber::PathFileAccess, "Path/File access error");
    if (!QDir().mkdir(folder) || !QDir::setCurrent(folder))
        throw EngineError(ErrorNumber::PathNotFound, "Path not found");
    return folder;
}
