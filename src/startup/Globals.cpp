#include "startup/Globals.h"

QString ScrambleKey;
QString AppVersion;
QString WindowsDir;
QString DBPath;
Database DB;
QString AppMode;
bool HelpInstalled = false;
bool AgreementRefused = false;

QString HerdIniPath;
QStringList IniLines;
QString IniDataPath;
QString IniDataFileName;
QString HerdDBPath;
Database HerdDB;
