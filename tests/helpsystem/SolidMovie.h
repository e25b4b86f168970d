#pragma once

#include <QByteArray>
#include <QColor>

// A tiny Flash movie of one solid colour, written from the published format.
QByteArray solidMovie(QColor background);
