#pragma once

#include "records/SetupList.h"

// The animal types with their animal-unit factors.
class frmAnimalTypes : public SetupList
{
    Q_OBJECT
public:
    // Throws EngineError when the types cannot be read.
    explicit frmAnimalTypes(QWidget *parent);

private:
    void SSGrid1_BeforeUpdate(bool &cancel);
    void SSGrid1_BeforeDelete(bool &cancel);
    void SSGrid1_Error(int code, const EngineError &error);
};
