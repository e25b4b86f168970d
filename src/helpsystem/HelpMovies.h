#pragma once

class QWidget;

// F1, with any modifier, in a window of the help table plays that window's
// movie (by its objectName); the window sees the key before its controls.
void installHelpKey(QWidget *window);

// Offers to fetch the missing movies or to open the online help index; true
// only when the movies were fetched and installed meanwhile.
bool OfferHelpFiles(QWidget *parent);
