#pragma once

#include <QString>

// The program's options, kept in tblRegistry of the main database.
QString GetDBSetting(const QString &section, const QString &key);
void SaveDBSetting(const QString &section, const QString &key, const QString &value);

// The section that holds every option, and the keys of the options the
// windows read and write, each spelt once.
namespace SettingKey {
inline const QString Section = QStringLiteral("Setting");
inline const QString AppMode = QStringLiteral("AppMode");
inline const QString StartDateSeason = QStringLiteral("StartDateSeason");
inline const QString Unit = QStringLiteral("Unit");
inline const QString ShowBoxes = QStringLiteral("ShowBoxes");
inline const QString AgreementAccepted = QStringLiteral("AgreementAccepted");
inline const QString Latitude = QStringLiteral("Latitude");
inline const QString Longitude = QStringLiteral("Longitude");
}

// An option of the one section.
inline QString GetDBSetting(const QString &key) { return GetDBSetting(SettingKey::Section, key); }
inline void SaveDBSetting(const QString &key, const QString &value) { SaveDBSetting(SettingKey::Section, key, value); }
// Scrambles a plain text and unscrambles a scrambled one with the same key.
QString ScrambleText(const QString &text, const QString &key);
void InitDefaultSettings();
// The backup place and the installation's name come with the installation,
// like the transfer server: taken in, scrambled, while the store holds none.
void TakeInBackupSettings();

// The scrambled settings, read and written through ScrambleKey.
QString GetScrambledSetting(const QString &key);
void SaveScrambledSetting(const QString &key, const QString &plainValue);
// As GetScrambledSetting, for an operation that cannot go on without the
// value: a failure to read it is thrown as EngineError, not shown.
QString ReadScrambledSetting(const QString &key);
