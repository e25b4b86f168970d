#include "mainwindow/MapWidgets.h"
#include "mainwindow/ToolWindow.h"
#include "mainwindow/frmMain.h"

#include "startup/Globals.h"
#include "startup/Helpers.h"
#include "platform/BoundControls.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A control of a tool window, found by its name.
template <typename T>
T *control(QWidget *window, const char *name)
{
    T *found = window ? window->findChild<T *>(name) : nullptr;
    if (!found)
        throw EngineError(438, "Object doesn't support this property or method");
    return found;
}

const QList<QPair<const char *, const char *>> CharacteristicBoxes = {
    {"txtSize", "Size"},
    {"txtCapacitySeason", "Capacity_Season"},
    {"txtCapacityGrazing", "Capacity_Grazing"},
    {"txtNumGrazing", "Number_Grazing"},
    {"txtSeqGrazing", "Sequence_Grazing"},
    {"txtTerrain", "Terrain"},
    {"txtVegetation", "Vegetation"},
    {"txtCondition", "Condition"},
    {"txtOwner", "Owner"},
    {"txtTenant", "Tenant"},
};

} // namespace

QString frmMain::GetPastureIndex(int boxIndex)
{
    QCoreApplication::processEvents();
    const Row row = DB.first("SELECT * FROM tblPasture WHERE MapIndex = ? AND BoxIndex = ?", {CurrentMapIndex(), boxIndex});
    if (row.count() == 0)
        throw EngineError(ErrorNumber::NoCurrentRecord, "No current record.");
    return row.value("Index").toString();
}

void frmMain::lbl1_Click(int index)
{
    beginClick();
    try {
        if (CurrentAction == "NONE") {
            askForAnAction();
            return;
        }
        dispatchPastureClick(index);
    } catch (const EngineError &e) {
        clickFailed(e, "lbl1_Click()");
        return;
    }
    endClick();
    ReturnFocus();
}

void frmMain::Image1_MouseDown(int button, QPointF at)
{
    DrawingHotspot = false;
    const bool editing = CurrentAction == "EditHotspots";
    if (!editing)
        beginClick();
    try {
        if (editing) {
            startDrawing(button, at);
            return;
        }
        if (CurrentAction == "NONE") {
            askForAnAction();
            return;
        }
        const int found = hitHotspot(QPointF(at.x(), Image1->topTwips() + at.y()));
        if (found >= 0)
            dispatchPastureClick(found);
    } catch (const EngineError &e) {
        clickFailed(e, "Image1_MouseDown()");
        return;
    }
    endClick();
}

void frmMain::beginClick()
{
    Busy = true;
    m_savedPointer = screenPointer();
    setScreenPointer(Qt::WaitCursor);
    QCoreApplication::processEvents();
}

void frmMain::askForAnAction()
{
    MsgBox(this, "Please choose an action from the button bar, then click on a pasture.", QMessageBox::Ok,
           QMessageBox::Information);
    endClick();
}

void frmMain::endClick()
{
    setScreenPointer(m_savedPointer);
    QCoreApplication::processEvents();
    Busy = false;
}

void frmMain::clickFailed(const EngineError &error, const QString &where)
{
    MsgBox(this, errorText(error, where));
    setScreenPointer(Qt::ArrowCursor);
    Busy = false;
}

int frmMain::hitHotspot(QPointF p) const
{
    // Each sum is taken in single precision, as the frames keep their places.
    for (int i = 0; i < HotspotCount; ++i) {
        if (lbl1[i]->isHidden())
            continue;
        const QRectF f = Shape1[i]->twips();
        const float left = float(f.left()), top = float(f.top());
        const float right = left + float(f.width()), bottom = top + float(f.height());
        if (left <= float(p.x()) && float(p.x()) <= right && top <= float(p.y()) && float(p.y()) <= bottom)
            return i;
    }
    return -1;
}

void frmMain::dispatchPastureClick(int i)
{
    const QString action = CurrentAction;
    auto fillNameAndKey = [this, i](ToolWindow *window) {
        control<QLabel>(window, "lblPasture")->setText(lbl1[i]->text());
        // The key of an earlier pasture never stays beside a new name.
        QLabel *key = control<QLabel>(window, "lblPastureIndex");
        key->clear();
        key->setText(GetPastureIndex(i));
        return key->text();
    };
    if (action == "Add" || action == "Observations" || action == "Objects Activities") {
        ToolWindow *window = toolWindow(action == "Add" ? "frmAddAnimals"
                                        : action == "Observations" ? "frmObservations" : "frmObject_Act");
        control<QPushButton>(window, "cmdAdd")->setEnabled(true);
        const QString key = fillNameAndKey(window);
        if (action == "Objects Activities") {
            auto *data = control<DataControl>(window, "Data1");
            data->setRecordSource("tblObject", "PastureIndex = ?", {key.toLongLong()}, "Name");
            data->refresh();
            control<BoundCombo>(window, "cboObject")->setText(QString());
        }
    } else if (action == "Objects") {
        ToolWindow *window = toolWindow("frmObjects");
        const QString key = fillNameAndKey(window);
        auto *data = control<DataControl>(window, "Data1");
        data->setRecordSource("tblObject", "PastureIndex = ?", {key.toLongLong()}, "ObjectType, Name");
        data->refresh();
    } else if (action == "EditPastureInfo") {
        ToolWindow *window = toolWindow("frmPastureInfo");
        control<QPushButton>(window, "cmdSave")->setEnabled(true);
        fillCharacteristics(window, fillNameAndKey(window));
    }
}

void frmMain::fillCharacteristics(ToolWindow *window, const QString &key)
{
    const Row row = DB.first("SELECT * FROM tblPasture_Characteristics WHERE PastureIndex = ?", {key.toLongLong()});
    for (const auto &[box, field] : CharacteristicBoxes)
        control<QLineEdit>(window, box)->setText(row.count() == 0 ? QString() : NullToBlank(row.value(field)).toString());
}
