#include "platform/InstallConfig.h"
#include "platform/ProgramFolder.h"

#include <QSettings>

QString InstallConfig::path()
{
    return programPath("verdanta.ini");
}

QString InstallConfig::value(const QString &key)
{
    const QSettings ini(path(), QSettings::IniFormat);
    const QVariant v = ini.value(key);
    // A list written with commas comes back as a string list; keep it as typed.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(", ");
    return v.toString();
}
