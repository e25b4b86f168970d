/*
 * Adds one open batch of animals to the pasture last clicked on the map. The map hands the pasture
 * in through fillPasture, which enables Add and shows the name and key; the farmer picks a date, a
 * type from the animal type list and a count, and cmdAdd_Click checks each in turn before
 * inserting a tblMovement row with no DateOut. After a success the type and count are emptied but
 * the pasture and date stay, so more batches can follow.
 */
#include "records/frmAddAnimals.h"

#include "startup/Globals.h"
#include "platform/BoundControls.h"
#include "platform/ChoiceOnly.h"
#include "platform/DataControl.h"
#include "platform/DateTimePicker.h"
#include "platform/EngineError.h"
#include "platform/NumberText.h"
#include "platform/OncePerPress.h"
#include "platform/WindowGeometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr qint64 MaxCount = 1000000;

QLabel *caption(const QString &text, QWidget *parent, int left, int top)
{
    auto *label = new QLabel(text, parent);
    setGeometryTwips(label, left, top, 1300, 255);
    return label;
}

} // namespace

frmAddAnimals::frmAddAnimals(QWidget *parent) : ToolWindow("frmAddAnimals", "Add Animals To System", "Add", false, parent)
{
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    m_pasture = addPastureFields(this, 120, 120);
    QCoreApplication::processEvents();

    caption("Date Added", this, 120, 660);
    DTPicker1 = new DateTimePicker(this);
    DTPicker1->setObjectName("DTPicker1");
    setGeometryTwips(DTPicker1, 1440, 620, 2220, 315);

    caption("Animal Type", this, 120, 1140);
    Data1 = new DataControl(this);
    Data1->setObjectName("Data1");
    Data1->setDatabase(DB);
    // Type names in name order; the Index column gives the key that is stored.
    Data1->setRecordSource("tblAnimal_Type", {}, {}, "Name");
    Data1->refresh();
    cboAnimalType = new BoundCombo(Data1, {{"Name", "Name"}, {"Index", "Index", false}}, this);
    cboAnimalType->setObjectName("cboAnimalType");
    setGeometryTwips(cboAnimalType, 1440, 1100, 2220, 315);
    discardTyping(cboAnimalType);
    cboAnimalType->installEventFilter(this);

    caption("Count", this, 120, 1620);
    txtCount = new QLineEdit(this);
    txtCount->setObjectName("txtCount");
    setGeometryTwips(txtCount, 1440, 1580, 1200, 315);

    cmdAdd = new QPushButton("Add Animals", this);
    cmdAdd->setObjectName("cmdAdd");
    setGeometryTwips(cmdAdd, 1080, 2280, 1215, 375);
    cmdAdd->setEnabled(false);
    connectOncePerPress(cmdAdd, [this] { cmdAdd_Click(); });

    cmdCancel = new QPushButton("Close", this);
    cmdCancel->setObjectName("cmdCancel");
    setGeometryTwips(cmdCancel, 2400, 2280, 1215, 375);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmAddAnimals::fillPasture(const QString &name, const PastureKeyLookup &key)
{
    // Enabled before the lookup, so Add stays enabled even when the key cannot be read; chosen()
    // then refuses the click.
    cmdAdd->setEnabled(true);
    showOrEmpty([&] { m_pasture.fill(name, key); }, [this] { m_pasture.clear(); });
}

bool frmAddAnimals::eventFilter(QObject *watched, QEvent *event)
{
    // Focus on the type list brings this window to the front.
    if (watched == cboAnimalType && event->type() == QEvent::FocusIn)
        activateWindow();
    return ToolWindow::eventFilter(watched, event);
}

QString frmAddAnimals::checkCount(qint64 &count) const
{
    const std::optional<double> value = readNumber(txtCount->text());
    if (!value)
        return "Count must be a valid number!";
    // Checked before wholeness, so 1000000.5 is refused as too large.
    if (*value > MaxCount)
        return "Count cannot be greater than 1,000,000.";
    // The batch's count is a whole number, and what the field cannot hold is no count.
    if (*value < double(INT_MIN) || *value != double(qint64(*value)))
        return "Count must be a valid number!";
    count = qint64(*value);
    return {};
}

void frmAddAnimals::cmdAdd_Click()
{
    // The checks go in screen order: pasture, type, count; each failure but the pasture's moves
    // focus to the field to correct, as the pasture is chosen on the map.
    if (!m_pasture.chosen()) {
        message("Please choose a pasture on the map.", QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    if (cboAnimalType->text().isEmpty()) {
        message("Please choose an animal type.", QMessageBox::Ok, QMessageBox::Information);
        cboAnimalType->setFocus();
        return;
    }
    if (txtCount->text().isEmpty()) {
        message("Please enter the number of animals you are adding.", QMessageBox::Ok, QMessageBox::Information);
        txtCount->setFocus();
        return;
    }
    qint64 count = 0;
    if (const QString refusal = checkCount(count); !refusal.isEmpty()) {
        message(refusal, QMessageBox::Ok, QMessageBox::Warning);
        txtCount->setFocus();
        return;
    }
    try {
        DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn"},
                  {m_pasture.pasture, cboAnimalType->currentField("Index"), count,
                   toDbDateTime(DTPicker1->dateTime())});
    } catch (const EngineError &e) {
        message(e.text());
        // A failed insert keeps every entry, so the farmer can try again.
        return;
    }
    message("Animals Added Successfully!", QMessageBox::Ok, QMessageBox::Information);
    cboAnimalType->setText(QString());
    txtCount->clear();
    cboAnimalType->setFocus();
}
