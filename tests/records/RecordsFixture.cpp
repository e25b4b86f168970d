/*
 * Builds the farm fixtures and grid helpers that the records tests share. TwoPastures inserts Cow
 * and Calf after its map and hotspot initializers have run, then opens the main window.
 * ThreePastures adds a Bull type and a third hotspot, fills North with many one-head batches and
 * South and East with fixed ones, and then picks the map again. QueuedClick polls once per
 * event-loop pass until its condition holds and then queues a click on a pasture label. The free
 * functions type into grid cells, read them and pick combo entries through the widgets, as a user
 * would.
 */
#include "RecordsFixture.h"
#include "OnScreen.h"

#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmMain.h"
#include "platform/Database.h"
#include "platform/Pointer.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QTimer>

// Member initializers create the map and both hotspots first; the types go in before f.open() so
// the window starts out knowing them.
TwoPastures::TwoPastures()
    : cows(DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0})),
      calves(DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Calf", 0.5}))
{
    f.open();
}

// Inserts an open batch, with no DateOut, converting the time through toDbDateTime, and returns
// the new row's key.
qint64 TwoPastures::batch(qint64 pasture, qint64 type, qint64 head, const QDateTime &in) const
{
    return DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
                     {pasture, type, head, toDbDateTime(in)});
}

void TwoPastures::click(int boxIndex) const
{
    QTest::mouseClick(f.window()->label(boxIndex), Qt::LeftButton);
}

ToolWindow *TwoPastures::window(const QString &name) const
{
    return f.window()->toolWindow(name);
}

qint64 TwoPastures::headOnTheFarm()
{
    // Only rows whose DateOut is NULL count; SUM over no such rows yields NULL in SQL.
    return DB.first("SELECT SUM([Count]) AS Head FROM tblMovement WHERE DateOut IS NULL").value("Head").toLongLong();
}

// The base constructor has already opened the window when east's initializer adds its hotspot,
// which is why the map is chosen again at the end.
ThreePastures::ThreePastures() : bulls(DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Bull", 1.5}))
{
    const QDateTime lastWeek = QDateTime::currentDateTime().addDays(-7);
    // The 606 inserts share one transaction, so all of them land together when commit() runs.
    Transaction batches(DB);
    for (int i = 0; i < NorthBatches; ++i)
        for (qint64 type : {bulls, calves, cows})
            batch(north, type, 1, lastWeek.addSecs(i));
    // South and East each get 3 + 5 + 7 = 15 head.
    for (qint64 pasture : {south, east}) {
        batch(pasture, bulls, 3, lastWeek);
        batch(pasture, calves, 5, lastWeek);
        batch(pasture, cows, 7, lastWeek);
    }
    batches.commit();
    // East was drawn after the map was shown.
    f.chooseMap(0);
}

QueuedClick::QueuedClick(const TwoPastures &farm, int boxIndex, std::function<bool()> seen)
    : m_farm(farm), m_boxIndex(boxIndex), m_seen(std::move(seen))
{
    // A zero interval runs watch on the next event-loop pass; using this as the context drops the
    // call if the object is destroyed first.
    QTimer::singleShot(0, this, &QueuedClick::watch);
}

bool QueuedClick::hourglassShows()
{
    return screenPointer() == Qt::WaitCursor;
}

void QueuedClick::watch()
{
    if (!m_seen()) {
        // Re-arms for the next pass until the condition holds, with no limit on tries.
        QTimer::singleShot(0, this, &QueuedClick::watch);
        return;
    }
    // The click is only queued, not delivered; m_queued lets the test see through queued() that
    // this point was reached.
    queueClick(m_farm.f.window()->label(m_boxIndex));
    m_queued = true;
}

void typeCell(QAbstractItemView *grid, int row, int column, const QString &text)
{
    // QVERIFY2 returns only from this helper on failure, so the caller carries on unless it checks
    // for a failed test itself.
    QVERIFY2(typeInCell(grid, row, column, text),
             qPrintable(QString("no cell to type in at row %1, column %2").arg(row).arg(column)));
}

QString cellOf(const QAbstractItemView *grid, int row, int column)
{
    return shownText(grid, row, column);
}

// Row-major: with columns {0, 2} and two drawn rows, the list is r0c0, r0c2, r1c0, r1c2.
QStringList shownCells(const QAbstractItemView *grid, const QList<int> &columns)
{
    QStringList cells;
    // Bounded by the rows the grid draws, not by the model's row count.
    for (int row = 0; row < drawnRows(grid); ++row)
        for (int column : columns)
            cells << cellOf(grid, row, column);
    return cells;
}

void chooseEntry(QComboBox *list, const QString &text)
{
    list->showPopup();
    QAbstractItemView *entries = list->view();
    // findText returns -1 when no entry matches, which gives an invalid index here.
    entries->setCurrentIndex(entries->model()->index(list->findText(text), 0));
    // Return in the open popup commits the current entry, as a keyboard user would.
    QTest::keyClick(entries, Qt::Key_Return);
}
