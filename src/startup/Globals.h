#pragma once

#include "platform/Database.h"

#include <QString>

// The mode setting, read once at the start: its text as stored, and the mode
// the windows tell apart by it. A text that is neither mode (letter case
// counts) is kept as it is, and is neither.
class ModeSetting
{
public:
    ModeSetting &operator=(const QString &text);
    void clear() { *this = QString(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    QString text() const { return m_text; }
    bool isLinking() const { return m_mode == Mode::Linking; }
    bool isIndependent() const { return m_mode == Mode::Independent; }

private:
    enum class Mode { Neither, Independent, Linking };
    QString m_text;
    Mode m_mode = Mode::Neither;
};

// Program-wide values that the start procedure sets and the windows read.
extern QString ScrambleKey;
extern QString AppVersion;
extern QString WindowsDir;
extern QString DBPath;
extern Database DB;
extern ModeSetting AppMode;
extern bool HelpInstalled;
extern bool AgreementRefused;

// Linking mode only: the herd-records program's INI file and database.
extern QString HerdIniPath;
extern QStringList IniLines;
extern QString IniDataPath;
extern QString IniDataFileName;
extern QString HerdDBPath;
extern Database HerdDB;
