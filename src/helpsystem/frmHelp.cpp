#include "helpsystem/frmHelp.h"

frmHelp::frmHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmHelp");
    setWindowTitle("Help Index");
}
