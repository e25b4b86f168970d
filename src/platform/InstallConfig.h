#pragma once

#include <QString>

// The installation configuration, verdanta.ini in the program folder: the
// values that differ per installation (server accounts, keys, addresses).
// Read only; its values are never logged or shown.
namespace InstallConfig {

// Where the file lies; a broken installation may lack it.
QString path();

// The value of "Section/Key" as typed in the file ("" when it has none).
QString value(const QString &key);

inline QString transferHost() { return value("Transfer/Host"); }
inline QString transferUser() { return value("Transfer/User"); }
inline QString transferPassword() { return value("Transfer/Password"); }
inline QString backupUrl() { return value("Backup/URL"); }
inline QString installationId() { return value("Backup/InstallationID"); }
inline QString helpWebServer() { return value("Help/WebServer"); }
inline QString scrambleKeyCodes() { return value("Scramble/KeyCodes"); }
inline QString updateSigningKey() { return value("Update/SigningKey"); }
inline QString aerialPhotoService() { return value("Map/AerialPhotoService"); }
inline QString windowsFolder() { return value("Folders/WindowsFolder"); }

}
