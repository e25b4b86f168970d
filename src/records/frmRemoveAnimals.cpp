#include "records/frmRemoveAnimals.h"
#include "records/Batches.h"

#include "platform/DateTimePicker.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"
#include "platform/UnboundGrid.h"
#include "platform/WindowGeometry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

frmRemoveAnimals::frmRemoveAnimals(QWidget *parent)
    : ToolWindow("frmRemoveAnimals", "Remove Animals From System", "Remove", false, parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    m_pasture = addPastureFields(this, 120, 120);

    SSGrid = makeCountGrid(true, this);
    SSGrid->setObjectName("SSGrid");
    setGeometryTwips(SSGrid, 120, 600, 4980, 2280);
    connect(SSGrid, &UnboundGrid::beforeUpdate, this,
            [this](bool &cancel) { CheckAmountCell(SSGrid, this, cancel, GridEntryRejected); });

    auto *dateLabel = new QLabel("Remove Date", this);
    setGeometryTwips(dateLabel, 120, 3060, 1200, 255);
    DTPicker1 = new DateTimePicker(this);
    DTPicker1->setObjectName("DTPicker1");
    setGeometryTwips(DTPicker1, 1380, 3020, 2400, 315);
    connect(DTPicker1, &DateTimePicker::farmerChanged, this, &frmRemoveAnimals::cmdClear_Click);

    auto button = [this](const char *name, const QString &caption, int left, int width) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        setGeometryTwips(b, left, 3600, width, 375);
        return b;
    };
    cmdAll = button("cmdAll", "All", 120, 735);
    cmdNone = button("cmdNone", "None", 900, 735);
    cmdClear = button("cmdClear", "Clear", 1680, 735);
    cmdMove = button("cmdMove", "Remove Animals", 2460, 1455);
    cmdCancel = button("cmdCancel", "Close", 3960, 1140);
    connect(cmdAll, &QPushButton::clicked, this, [this] { SetAllAmounts(SSGrid); });
    connect(cmdNone, &QPushButton::clicked, this, [this] { SetNoAmounts(SSGrid); });
    connect(cmdClear, &QPushButton::clicked, this, &frmRemoveAnimals::cmdClear_Click);
    connect(cmdMove, &QPushButton::clicked, this, &frmRemoveAnimals::cmdMove_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    setButtonsEnabled(false);
}

void frmRemoveAnimals::setButtonsEnabled(bool enabled)
{
    for (QPushButton *b : {cmdAll, cmdNone, cmdClear, cmdMove})
        b->setEnabled(enabled);
}

void frmRemoveAnimals::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    setButtonsEnabled(true);
    LoadOpenCounts(SSGrid, m_pasture.fill(name, key).toLongLong(), DTPicker1->dateTime(), false, true);
}

void frmRemoveAnimals::cmdClear_Click()
{
    m_pasture.lblPasture->clear();
    m_pasture.lblPastureIndex->clear();
    SSGrid->removeAll();
    setButtonsEnabled(false);
}

void frmRemoveAnimals::cmdMove_Click()
{
    setScreenPointer(Qt::WaitCursor);
    QCoreApplication::processEvents();
    SSGrid->update();
    if (GridEntryRejected) {
        setScreenPointer(Qt::ArrowCursor);
        return;
    }
    bool removed = false;
    try {
        removed = ApplyAmounts(SSGrid, m_pasture.lblPastureIndex->text().toLongLong(), DTPicker1->dateTime());
    } catch (const EngineError &e) {
        setScreenPointer(Qt::ArrowCursor);
        message(e.text());
        return;
    }
    setScreenPointer(Qt::ArrowCursor);
    if (!removed) {
        message("There are no animals to remove!", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    QCoreApplication::processEvents();
    message("Animals removed successfully!", QMessageBox::Ok, QMessageBox::Information);
}
