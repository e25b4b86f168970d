#include "RecordsFixture.h"
#include "OnScreen.h"

#include "mainwindow/MapWidgets.h"
#include "mainwindow/frmMain.h"
#include "platform/Database.h"
#include "startup/Globals.h"
#include "windowkit/ToolWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

TwoPastures::TwoPastures()
    : cows(DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0})),
      calves(DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Calf", 0.5}))
{
    f.open();
}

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
    return DB.first("SELECT SUM([Count]) AS Head FROM tblMovement WHERE DateOut IS NULL").value("Head").toLongLong();
}

void typeCell(QAbstractItemView *grid, int row, int column, const QString &text)
{
    QVERIFY2(typeInCell(grid, row, column, text),
             qPrintable(QString("no cell to type in at row %1, column %2").arg(row).arg(column)));
}

QString cellOf(const QAbstractItemView *grid, int row, int column)
{
    return shownText(grid, row, column);
}

void chooseEntry(QComboBox *list, const QString &text)
{
    list->showPopup();
    QAbstractItemView *entries = list->view();
    entries->setCurrentIndex(entries->model()->index(list->findText(text), 0));
    QTest::keyClick(entries, Qt::Key_Return);
}
