#pragma once

#include <QString>
#include <array>

// Main-window state shared with the map editing window and the tool windows.
constexpr int MaxHotspots = 50;

// The hotspots of the map on screen, row = BoxIndex.
enum HotspotColumn { BoxNameCol, X1Col, Y1Col, X2Col, Y2Col, BoxColorCol, BoxFontSizeCol, HotspotColumns };
using HotspotRow = std::array<QString, HotspotColumns>;

extern std::array<HotspotRow, MaxHotspots> HotspotData;
extern int HotspotCount;
extern QString CurrentAction;
extern bool ClosingForms;
extern bool ShowBorders;
extern bool Busy;
extern QString NewPastureName;
