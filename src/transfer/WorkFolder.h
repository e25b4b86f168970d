#pragma once

#include <QString>

// Makes the work folder "temp" below the Windows folder the current folder,
// creating it when it is missing; gives its path. Throws EngineError 76 when
// it cannot be made, 75 when it is there but cannot be entered.
QString EnterWorkFolder();
