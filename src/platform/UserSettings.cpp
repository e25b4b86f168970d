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
    store.setValue(section + "/" + key, value);
}
