/*
 * Shows and saves the characteristics row of the pasture chosen on the map. The Boxes table drives
 * all of it: the constructor builds one label and one line edit per entry, so m_boxes[i] always
 * matches Boxes[i]; showCharacteristics fills the boxes from the stored row, and cmdSave_Click
 * checks the number boxes and builds its UPDATE from the same table. When the update changes no
 * row, the same values are inserted as a new row. Each activation sets the Size caption from the
 * unit setting.
 */
#include "records/frmPastureInfo.h"
#include "records/PastureFields.h"

#include "startup/Globals.h"
#include "startup/Helpers.h"
#include "startup/SettingsStore.h"
#include "platform/EngineError.h"
#include "platform/NumberText.h"
#include "platform/OncePerPress.h"
#include "platform/WholeCharacters.h"
#include "platform/WindowGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One box of the window; a maxLength of 0 puts no limit on the text.
struct Box
{
    const char *name;
    const char *caption;
    int maxLength;
    const char *field;
    // The warning for a number box whose text is no number; null for a text box.
    const char *refusal;
};

// Top to bottom; the number boxes come first and are checked in this order.
const Box Boxes[] = {
    {"txtSize", "", 0, "Size", "Size must be a valid number!"},
    {"txtCapacitySeason", "Capacity Per Season (AUMs)", 0, "Capacity_Season",
     "Capacity Per Season must be a valid number!"},
    {"txtCapacityGrazing", "Capacity Per Grazing (AUMs)", 0, "Capacity_Grazing",
     "Capacity Per Grazing must be a valid number!"},
    {"txtNumGrazing", "# of Grazings Per Season", 0, "Number_Grazing",
     "# of Grazings Per Season must be a valid number!"},
    {"txtSeqGrazing", "Sequence in Rotation", 0, "Sequence_Grazing", "Sequence in Rotation must be a valid number!"},
    {"txtTerrain", "Terrain", 50, "Terrain", nullptr},
    {"txtVegetation", "Vegetation", 50, "Vegetation", nullptr},
    {"txtCondition", "Condition", 50, "Condition", nullptr},
    {"txtOwner", "Owner", 50, "Owner", nullptr},
    {"txtTenant", "Tenant", 255, "Tenant", nullptr},
};

} // namespace

frmPastureInfo::frmPastureInfo(QWidget *parent)
    : ToolWindow("frmPastureInfo", "Pasture Info", "EditPastureInfo", false, parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    m_pasture = addPastureFields(this, 120, 120);
    // Rows start 600 twips down and step by 400; after the ten entries top is 4600, so the buttons
    // sit at 4700.
    int top = 600;
    for (const Box &box : Boxes) {
        auto *label = new QLabel(box.caption, this);
        // Wide enough for "Capacity Per Grazing (AUMs)" in the design font.
        setGeometryTwips(label, 120, top + 30, 2280, 255);
        // m_boxes is empty only on the first pass, so the Size label is the one kept.
        if (m_boxes.isEmpty()) {
            lblSize = label;
            lblSize->setObjectName("lblSize");
        }
        auto *edit = new QLineEdit(this);
        edit->setObjectName(box.name);
        if (box.maxLength > 0)
            limitToWholeCharacters(edit, box.maxLength);
        setGeometryTwips(edit, 2460, top, 2040, 315);
        m_boxes << edit;
        top += 400;
    }
    cmdSave = new QPushButton("Save", this);
    cmdSave->setObjectName("cmdSave");
    setGeometryTwips(cmdSave, 2100, top + 100, 1095, 375);
    cmdSave->setEnabled(false);
    connectOncePerPress(cmdSave, [this] { cmdSave_Click(); });

    cmdCancel = new QPushButton("Close", this);
    cmdCancel->setObjectName("cmdCancel");
    setGeometryTwips(cmdCancel, 3405, top + 100, 1095, 375);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmPastureInfo::activated()
{
    // With a unit setting of "Hectare", for instance, the label reads "Size (in Hectares)".
    lblSize->setText("Size (in " + GetDBSetting(SettingKey::Unit) + "s)");
}

void frmPastureInfo::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    cmdSave->setEnabled(true);
    showOrEmpty([&] { showCharacteristics(m_pasture.fill(name, key)); },
                [this] {
                    m_pasture.clear();
                    for (QLineEdit *box : std::as_const(m_boxes))
                        box->clear();
                });
}

void frmPastureInfo::showCharacteristics(qint64 pasture)
{
    // Number boxes go through numberText; text boxes show Null as blank.
    const Row row = DB.first("SELECT * FROM tblPasture_Characteristics WHERE PastureIndex = ?", {pasture});
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QVariant stored = row.value(Boxes[i].field);
        m_boxes[i]->setText(Boxes[i].refusal ? numberText(stored) : NullToBlank(stored).toString());
    }
}

void frmPastureInfo::cmdSave_Click()
{
    if (!m_pasture.chosen()) {
        message("Please choose a pasture on the map.", QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    QStringList assignments;
    QVariantList values;
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QString text = m_boxes[i]->text();
        // The first box holding text that is no number stops the save with focus on it; nothing is
        // written.
        if (Boxes[i].refusal && !text.isEmpty() && !readNumber(text)) {
            message(Boxes[i].refusal, QMessageBox::Ok, QMessageBox::Warning);
            m_boxes[i]->setFocus();
            return;
        }
        assignments << QStringLiteral("[%1] = ?").arg(Boxes[i].field);
        // A number box with text is stored as a number; any empty box, and every text box, goes
        // through BlankToNull.
        values << (Boxes[i].refusal && !text.isEmpty() ? storedNumber(text) : BlankToNull(text));
    }
    // Legal is written as Null on every save, in the update and the insert alike.
    assignments << "Legal = ?";
    values << QVariant();
    const qint64 pasture = m_pasture.pasture;
    try {
        const bool saved = writeWhileThere("tblPasture", pasture, [&] {
            // The values list is followed by the pasture key for the WHERE clause.
            const int changed = DB.execute("UPDATE tblPasture_Characteristics SET " + assignments.join(", ")
                                               + " WHERE PastureIndex = ?",
                                           values + QVariantList{pasture});
            if (changed == 0) {
                // Field names follow Boxes and then Legal, the same order as values, with
                // PastureIndex first to match the pasture put in front of them.
                QStringList fields{"PastureIndex"};
                for (const Box &box : Boxes)
                    fields << box.field;
                fields << "Legal";
                DB.insert("tblPasture_Characteristics", fields, QVariantList{pasture} + values);
            }
        });
        if (!saved) {
            // False from writeWhileThere means the pasture row was not found, so nothing was
            // saved.
            message(PastureGone, QMessageBox::Ok, QMessageBox::Information);
            return;
        }
    } catch (const EngineError &e) {
        message(e.text());
        return;
    }
    message("Pasture information saved successfully.", QMessageBox::Ok, QMessageBox::Information);
}
