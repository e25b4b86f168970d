#pragma once

#include <QString>

// The program's options, kept in tblRegistry of the main database.
QString GetDBSetting(const QString &section, const QString &key);
void SaveDBSetting(const QString &section, const QString &key, const QString &value);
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
