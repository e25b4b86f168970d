#pragma once

#include "platform/Database.h"

#include <QString>

// Program-wide values that the start procedure sets and the windows read.
extern QString ScrambleKey;
extern QString AppVersion;
extern QString WindowsDir;
extern QString DBPath;
extern Database DB;
extern QString AppMode;
extern bool HelpInstalled;
extern bool AgreementRefused;

// Linking mode only: the herd-records program's INI file and database.
extern QString HerdIniPath;
extern QStringList IniLines;
extern QString IniDataPath;
extern QString IniDataFileName;
extern QString HerdDBPath;
extern Database HerdDB;
