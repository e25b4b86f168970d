/*
 * Storage and starting values of the shared window state: no action under way, and borders shown.
 */
#include "windowkit/SharedState.h"

std::array<HotspotRow, MaxHotspots> HotspotData;
int HotspotCount = 0;
QString CurrentAction = QStringLiteral("NONE");
bool ClosingForms = false;
bool ShowBorders = true;
bool Busy = false;
QString NewPastureName;
