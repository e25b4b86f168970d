#pragma once

#include "MainWindowFixture.h"

#include <QColor>
#include <QString>

class QWidget;

// A tiny Flash movie of one solid colour, written from the published format.
QByteArray solidMovie(QColor background);

// The main window over a program folder whose player is the one the build laid
// out, with or without help movies.
class HelpFixture : public MainWindowFixture
{
public:
    HelpFixture();
    // Writes a movie of that colour into the help folder and marks the movies installed.
    void addMovie(const QString &name, QColor background);
};

// Whether the movie window, shown, has its player show that colour in its
// middle within the time a small machine needs.
bool showsColour(class frmFlash *flash, QColor colour);
// The file name of the movie that a movie window plays; "" for any other window.
QString movieOf(QWidget *window);
