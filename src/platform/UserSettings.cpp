#include "platform/UserSettings.h"

#include <QSettings>

namespace {
QSettings userStore(const QString &appName)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, appName, appName);
}
}

QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue)
{
    return userStore(appName).value(section + "/" + key, defaultValue).toString();
}

void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    QSettings store = userStore(appName);
    // A value already stored is not written again: every write rewrites and
    // syncs the whole file, and the start writes the same values each day.
    const QString name = section + "/" + key;
    if (store.contains(name) && store.value(name).toString() == value)
        return;
    store.setValue(name, value);
}
