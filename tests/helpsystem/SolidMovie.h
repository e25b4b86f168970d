#pragma once

#include <QByteArray>
#include <QColor>

// A tiny Flash movie of one solid colour, written from the published format;
// its one frame runs the actions (ActionScript bytecode, ended by 0) when
// there are any.
QByteArray solidMovie(QColor background, const QByteArray &actions = {});

// The movie compressed (CWS), declaring the given length, or its own when 0;
// what follows the movie is compressed with it.
QByteArray compressedMovie(const QByteArray &movie, const QByteArray &following = {}, quint32 declared = 0);
