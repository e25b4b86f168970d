/*
 * Runs the animal type setup list: name, unit factor and key of each type. Before a row is stored
 * the name length and the unit are checked and the unit is rewritten to two decimals; a type used
 * by any movement cannot be deleted, and a refused store is told as a duplicate name or in the
 * engine's own text.
 */
#include "records/frmAnimalTypes.h"

#include "startup/Globals.h"
#include "platform/DataControl.h"
#include "platform/NumberText.h"

namespace {

constexpr int MaxName = 15;

QString twoDecimalsOf(const QVariant &value) { return twoDecimals(value.toDouble()); }

} // namespace

frmAnimalTypes::frmAnimalTypes(QWidget *parent) : SetupList("frmAnimalTypes", "Setup Animal Types", parent)
{
    bind("Animal Types", "tblAnimal_Type", "Name",
         {{"Name", "Name"}, {"Unit", "Unit", true, twoDecimalsOf, storedNumber}, {"Index", "Index", false}});
    connect(SSGrid1, &BoundGrid::beforeUpdate, this, &frmAnimalTypes::SSGrid1_BeforeUpdate);
    connect(SSGrid1, &BoundGrid::beforeDelete, this, &frmAnimalTypes::SSGrid1_BeforeDelete);
    connect(SSGrid1, &BoundGrid::dataError, this, &frmAnimalTypes::SSGrid1_Error);
}

void frmAnimalTypes::SSGrid1_BeforeUpdate(bool &cancel)
{
    // Only the delete flag is checked: a new row goes through both checks.
    if (m_change.Deleting)
        return;
    if (SSGrid1->columnText("Name").size() > MaxName) {
        message("Name cannot be more than 15 characters long!", QMessageBox::Warning);
        SSGrid1->setCurrentColumn("Name");
        cancel = true;
    }
    // The unit is checked even after the name was refused, so both are told at once.
    const std::optional<double> unit = readNumber(SSGrid1->columnText("Unit"));
    if (!unit) {
        message("You must enter a number!", QMessageBox::Warning);
        SSGrid1->setCurrentColumn("Unit");
        cancel = true;
        return;
    }
    // E.g. an entered 1.5 is written back as 1.50.
    SSGrid1->setColumnText("Unit", twoDecimals(*unit));
}

void frmAnimalTypes::SSGrid1_BeforeDelete(bool &cancel)
{
    const QVariant type = Data1->value("Index");
    // Types are matched by key, not name, as movements carry AnimalTypeIndex; a null key, as on a
    // new row, is not checked for uses.
    if (!type.isNull() && DB.first("SELECT COUNT(*) AS Uses FROM tblMovement WHERE AnimalTypeIndex = ?", {type})
                                  .value("Uses")
                                  .toLongLong() > 0) {
        message("The animal type cannot be deleted because it is currently in use.", QMessageBox::Warning);
        cancel = true;
        return;
    }
    m_change.Deleting = true;
}

// The store is refused for other reasons than a second type of the name too;
// those are told as the engine tells them, not as a duplicate.
void frmAnimalTypes::SSGrid1_Error(int code, const EngineError &error)
{
    if (code != BoundGrid::StoreRefused)
        return;
    if (error.number() == ErrorNumber::DuplicateValue)
        message("You cannot use that name because it would create a duplicate.  Try again.",
                QMessageBox::Information);
    else
        message(error.text(), QMessageBox::Warning);
}
