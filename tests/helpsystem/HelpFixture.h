#pragma once

#include "MainWindowFixture.h"

#include "SolidMovie.h"

#include <QColor>
#include <QString>

class QWidget;

// The main window over a program folder whose movie player (the module and
// Ruffle) is the one the build laid out, with or without help movies.
class HelpFixture : public MainWindowFixture
{
public:
    explicit HelpFixture(bool withPlayer = true);
    // Writes a movie of that colour into the help folder and marks the movies installed.
    void addMovie(const QString &name, QColor background);
};

// Whether the movie window, shown, has its player show that colour in its
// middle within the time a small machine needs.
bool showsColour(class frmFlash *flash, QColor colour);
// The file name of the movie that a movie window plays; "" for any other window.
QString movieOf(QWidget *window);
