#pragma once

// Reads the herd-records program's INI file (HerdIniPath) into IniLines,
// IniDataPath and IniDataFileName. Throws EngineError on any failure: 53 for
// a missing file, 9 for more items than the list holds.
void ReadINI();

class Database;

// Opens HerdDB from HerdDBPath, for reading only. Throws EngineError; 3050
// also when a killed herd-records program left an unfinished write (its
// journal) beside the file: only that program may finish or undo it, so the
// file is left as it is.
void OpenHerdDB();

// HerdDB as the file under HerdDBPath is now. The herd-records program may
// save by writing a new file and renaming it over the old one, which the open
// connection would never see, so the database is opened again whenever the
// file under that name is another one or has changed. Throws EngineError when
// it cannot be opened.
const Database &CurrentHerdDB();
