#pragma once

// The fonts the windows name, mapped to the metric-compatible fonts installed here.
void installFontSubstitutions();
