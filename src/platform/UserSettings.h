#pragma once

#include <QString>

// Per-user program settings, addressed by application title, section and key
// (GetSetting / SaveSetting). Kept in an INI file in the user's configuration folder.
QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value);
