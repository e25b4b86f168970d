#pragma once

// Reads the herd-records program's INI file (HerdIniPath) into IniLines,
// IniDataPath and IniDataFileName. Throws EngineError on any failure: 53 for
// a missing file, 9 for more items than the list holds.
void ReadINI();
