#pragma once

#include "records/SetupList.h"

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
