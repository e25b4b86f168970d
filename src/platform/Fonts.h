#pragma once

// The fonts the windows name, mapped to the metric-compatible fonts installed
// here, and the windows' designed font as the program's default.
void installDesignFonts();
