/*
 * Defines the program-wide values, and turns a mode setting's text into its mode.
 */
#include "startup/Globals.h"

QString ScrambleKey;
QString AppVersion;
QString WindowsDir;
QString DBPath;
Database DB;
ModeSetting AppMode;
bool HelpInstalled = false;
bool AgreementRefused = false;

QString HerdIniPath;
QStringList IniLines;
QString IniDataPath;
QString IniDataFileName;
QString HerdDBPath;
Database HerdDB;

ModeSetting &ModeSetting::operator=(const QString &text)
{
    m_text = text;
    // Only an exact, case-sensitive match selects a mode, so "linking" is kept but counts as
    // neither.
    m_mode = text == "Linking" ? Mode::Linking : text == "Independent" ? Mode::Independent : Mode::Neither;
    return *this;
}
