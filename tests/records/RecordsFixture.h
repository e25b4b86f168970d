#pragma once

#include "MainWindowFixture.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class QAbstractItemView;
class QComboBox;
class ToolWindow;

// A map with two pastures, North (BoxIndex 0) and South (1), two animal
// types, and the main window open on it.
struct TwoPastures
{
    MainWindowFixture f;
    qint64 map = f.addMap("Home");
    qint64 north = f.addHotspot(map, 0, "North", 300, 300, 1500, 1200);
    qint64 south = f.addHotspot(map, 1, "South", 1500, 300, 3000, 1200);
    qint64 cows;
    qint64 calves;

    TwoPastures();

    qint64 batch(qint64 pasture, qint64 type, qint64 head, const QDateTime &in) const;
    // Clicks the pasture's label on the map.
    void click(int boxIndex) const;
    // The open tool window of that name.
    ToolWindow *window(const QString &name) const;
    // Head in open batches over every pasture.
    static qint64 headOnTheFarm();
};

// The two pastures and a third, East (BoxIndex 2), with a third animal type:
// North holds hundreds of batches of each type, so that taking them out
// lasts; South and East each hold Bull 3, Calf 5 and Cow 7.
struct ThreePastures : TwoPastures
{
    qint64 east = f.addHotspot(map, 2, "East", 3000, 300, 4500, 1200);
    qint64 bulls;
    static constexpr int NorthBatches = 200;

    ThreePastures();
};

// A farmer's click on a pasture's label at the first point where window
// messages run and the farmer sees what he waits for (by default, the
// hourglass of an operation under way): the window system queues it until
// they next run.
class QueuedClick : public QObject
{
public:
    QueuedClick(const TwoPastures &farm, int boxIndex, std::function<bool()> seen = hourglassShows);
    bool queued() const { return m_queued; }
    static bool hourglassShows();

private:
    void watch();

    const TwoPastures &m_farm;
    int m_boxIndex;
    std::function<bool()> m_seen;
    bool m_queued = false;
};

// Types a cell's text through the grid's editor as the farmer does (a failed
// check when the grid draws no such cell); the row is committed when he leaves it.
void typeCell(QAbstractItemView *grid, int row, int column, const QString &text);
// The text the grid draws in a cell; a null text when it draws none there.
QString cellOf(const QAbstractItemView *grid, int row, int column);
// The texts the grid draws in those columns, row after row.
QStringList shownCells(const QAbstractItemView *grid, const QList<int> &columns);
// Picks an entry from the open list, as the farmer does.
void chooseEntry(QComboBox *list, const QString &text);
