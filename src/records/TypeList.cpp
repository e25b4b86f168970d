/*
 * Runs a setup list of type names that another table stores as text, for observation and object
 * types. A rename opens a transaction in BeforeUpdate, before the grid writes the type row, and
 * AfterUpdate carries the new name into the using table and commits, so both writes land together
 * or not at all. A delete is refused while any row still uses the name.
 */
#include "records/TypeList.h"

#include "startup/Globals.h"
#include "platform/DataControl.h"
#include "platform/EngineError.h"
#include "platform/Pointer.h"

#include <QCoreApplication>
#include <QThread>

namespace {

constexpr int MaxName = 30;
constexpr int CascadePauseMs = 1000;

} // namespace

TypeList::TypeList(const Kind &kind, QWidget *parent) : SetupList(kind.window, kind.caption, parent), m_kind(kind)
{
    bind(kind.gridCaption, kind.table, "TypeName", {{"Name", "TypeName"}});
    connect(SSGrid1, &BoundGrid::beforeUpdate, this, &TypeList::SSGrid1_BeforeUpdate);
    connect(SSGrid1, &BoundGrid::afterUpdate, this, &TypeList::SSGrid1_AfterUpdate);
    connect(SSGrid1, &BoundGrid::beforeDelete, this, &TypeList::SSGrid1_BeforeDelete);
    connect(SSGrid1, &BoundGrid::dataError, this, [this](int code, const EngineError &) { SSGrid1_Error(code); });
}

void TypeList::SSGrid1_BeforeUpdate(bool &cancel)
{
    // Cleared first, so an update that is skipped or refused leaves the two equal and AfterUpdate
    // writes nothing more.
    OldTypeName.clear();
    NewTypeName.clear();
    // While a delete or a new row is under way there is no rename to check.
    if (m_change.Deleting || m_change.Inserting)
        return;
    const QString entered = SSGrid1->columnText("TypeName");
    if (entered.size() > MaxName) {
        message("Name cannot be more than 30 characters long!", QMessageBox::Warning);
        cancel = true;
        return;
    }
    OldTypeName = Data1->value("TypeName").toString();
    NewTypeName = entered;
    if (OldTypeName == NewTypeName)
        return;
    try {
        // Opened here so the grid's own write of the type row falls inside it; if it cannot open,
        // the update is cancelled.
        m_rename.emplace(DB);
    } catch (const EngineError &e) {
        message(e.text(), QMessageBox::NoIcon);
        cancel = true;
    }
}

void TypeList::SSGrid1_AfterUpdate()
{
    setScreenPointer(Qt::WaitCursor);
    // The renamed row and its uses are written in one transaction, opened
    // before the row was written; other windows and programs write only
    // once it is done, so the messages run after it.
    const bool renamed = OldTypeName != NewTypeName;
    if (renamed) {
        try {
            // Names match across letter case, so a row holding "heifer" follows a rename of
            // "Heifer" to "Yearling".
            DB.execute("UPDATE [" + m_kind.usingTable + "] SET [" + m_kind.usingField + "] = ? WHERE casefold(["
                           + m_kind.usingField + "]) = casefold(?)",
                       {NewTypeName, OldTypeName});
            m_rename->commit();
        } catch (const EngineError &e) {
            m_rename.reset();
            // The type row went back with the records: the list shows the file.
            Data1->refresh();
            message(e.text(), QMessageBox::NoIcon);
        }
        m_rename.reset();
    }
    QCoreApplication::processEvents();
    if (renamed)
        QThread::msleep(CascadePauseMs);
    setScreenPointer(Qt::ArrowCursor);
    QCoreApplication::processEvents();
}

void TypeList::SSGrid1_BeforeDelete(bool &cancel)
{
    const QVariant name = Data1->value("TypeName");
    const Row uses = DB.first("SELECT COUNT(*) AS Uses FROM [" + m_kind.usingTable + "] WHERE casefold(["
                                  + m_kind.usingField + "]) = casefold(?)",
                              {name});
    // A null name is not counted as in use, so it is not refused here.
    if (!name.isNull() && uses.value("Uses").toLongLong() > 0) {
        message(m_kind.inUseMessage, QMessageBox::Warning);
        cancel = true;
        return;
    }
    // Set only once the delete is let through; ChangeFlags clears it when the grid reports the
    // delete done or refused.
    m_change.Deleting = true;
}

void TypeList::SSGrid1_Error(int code)
{
    // A failed store drops any open rename transaction, so nothing half-written is committed.
    m_rename.reset();
    if (code == BoundGrid::StoreRefused)
        message("You cannot insert a new record until the database is done updating.  Try again.",
                QMessageBox::Information);
}

frmObservationTypes::frmObservationTypes(QWidget *parent)
    : TypeList({"frmObservationTypes", "Setup Observation Types", "Observation Types", "tblObservation_Type",
                "tblObservation", "Type", "The observation type cannot be deleted because it is currently in use."},
               parent)
{
}

frmObjectTypes::frmObjectTypes(QWidget *parent)
    : TypeList({"frmObjectTypes", "Setup Object Types", "Object Types", "tblObject_Type", "tblObject", "ObjectType",
                "The object type cannot be deleted because it is currently in use."},
               parent)
{
}
