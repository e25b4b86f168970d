#include "RecordsFixture.h"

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
    const QModelIndex cell = grid->model()->index(row, column);
    grid->setCurrentIndex(cell);
    grid->model()->setData(cell, text);
}

QString cellOf(const QAbstractItemView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

void chooseEntry(QComboBox *list, const QString &text)
{
    list->showPopup();
    QAbstractItemView *entries = list->view();
    entries->setCurrentIndex(entries->model()->index(list->findText(text), 0));
    QTest::keyClick(entries, Qt::Key_Return);
}
