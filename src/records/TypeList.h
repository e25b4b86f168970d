#pragma once

#include "records/SetupList.h"
#include "platform/Database.h"

#include <optional>

// A list of type names that other rows carry as text: a rename is carried
// into those rows, and a name in use cannot be deleted.
class TypeList : public SetupList
{
    Q_OBJECT
protected:
    struct Kind
    {
        QString window, caption, gridCaption, table;
        // The rows that carry a name of this list, and their field.
        QString usingTable, usingField;
        QString inUseMessage;
    };

    // Throws EngineError when the names cannot be read.
    TypeList(const Kind &kind, QWidget *parent);

private:
    void SSGrid1_BeforeUpdate(bool &cancel);
    void SSGrid1_AfterUpdate();
    void SSGrid1_BeforeDelete(bool &cancel);
    void SSGrid1_Error(int code);

    Kind m_kind;
    QString OldTypeName;
    QString NewTypeName;
    // Holds the type row's write and its cascade into the rows that carry the
    // name, so that a kill between them leaves neither.
    std::optional<Transaction> m_rename;
};

class frmObservationTypes : public TypeList
{
    Q_OBJECT
public:
    explicit frmObservationTypes(QWidget *parent);
};

class frmObjectTypes : public TypeList
{
    Q_OBJECT
public:
    explicit frmObjectTypes(QWidget *parent);
};
