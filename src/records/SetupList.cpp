/*
 * Provides the shared modal setup dialog: a data control on the database, a grid area sized from
 * the window, and flags that follow a grid insert or delete under way. A subclass calls bind()
 * once from its constructor to make the grid; ChangeFlags then follows the grid's signals, and
 * done() stores a pending edit and closes the data control before the window place is saved.
 */
#include "records/SetupList.h"
#include "helpsystem/HelpMovies.h"

#include "startup/Globals.h"
#include "startup/Helpers.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WindowGeometry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

void ChangeFlags::follow(BoundGrid *grid)
{
    // Inserting is set when the grid starts a new row and cleared when it is stored or dropped;
    // Deleting is set by a window's own delete check and only cleared here.
    QObject::connect(grid, &BoundGrid::beforeInsert, grid, [this] { Inserting = true; });
    QObject::connect(grid, &BoundGrid::afterInsert, grid, [this] { Inserting = false; });
    QObject::connect(grid, &BoundGrid::newRowDropped, grid, [this] { Inserting = false; });
    QObject::connect(grid, &BoundGrid::afterDelete, grid, [this] { Deleting = false; });
    QObject::connect(grid, &BoundGrid::deleteRefused, grid, [this] { Deleting = false; });
}

SetupList::SetupList(const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Data1(new DataControl(this)), m_gridArea(new QWidget(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    installHelpKey(this);
    setSizeGripEnabled(true);
    Data1->setObjectName("Data1");
    Data1->setDatabase(DB);
    auto *layout = new QVBoxLayout(m_gridArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RestoreWindowPlace(this);
}

void SetupList::bind(const QString &gridCaption, const QString &table, const QString &order,
                     const QList<BoundColumn> &columns)
{
    // The rows are read before the grid is made, so a read that throws leaves SSGrid1 null and
    // done() skips the grid.
    Data1->setRecordSource(table, {}, {}, order);
    Data1->refresh();
    auto *caption = new QLabel(gridCaption, m_gridArea);
    caption->setAlignment(Qt::AlignCenter);
    SSGrid1 = new BoundGrid(Data1, columns, m_gridArea);
    SSGrid1->setObjectName("SSGrid1");
    SSGrid1->setAllowAddNew(true);
    m_gridArea->layout()->addWidget(caption);
    m_gridArea->layout()->addWidget(SSGrid1);
    m_change.follow(SSGrid1);
    const QSize outer = outerSizeTwips(this);
    // The grid area fills the window less 125 twips across and 400 down, measured from the outer
    // size.
    m_gridArea->resize(Twips::toPx(outer.width() - 125), Twips::toPx(outer.height() - 400));
}

void SetupList::message(const QString &text, QMessageBox::Icon icon)
{
    MsgBox(this, text, QMessageBox::Ok, icon);
}

void SetupList::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A dimension that would come out negative keeps what it had.
    const QSize outer = outerSizeTwips(this);
    QSize grid = m_gridArea->size();
    if (outer.width() - 125 >= 0)
        grid.setWidth(Twips::toPx(outer.width() - 125));
    if (outer.height() - 400 >= 0)
        grid.setHeight(Twips::toPx(outer.height() - 400));
    m_gridArea->resize(grid);
}

void SetupList::done(int result)
{
    // Closing always succeeds: what cannot be finished is left unstored.
    if (SSGrid1) {
        // A half-edited row is stored first, and events are let through so the store finishes
        // before the data control closes.
        SSGrid1->storePendingEdit();
        QCoreApplication::processEvents();
        Data1->close();
    }
    SaveWindowPlace(this);
    QDialog::done(result);
}
