#pragma once

#include "records/frmMovement2.h"
#include "windowkit/ToolWindow.h"

class QLineEdit;

// The Linking view of a move: the names of the two pastures clicked and the
// head the herd records place in each. It only reads: nothing is written.
class frmMovement : public ToolWindow
{
    Q_OBJECT
public:
    explicit frmMovement(QWidget *parent);

    void choosePasture(frmMovement2::End end, const QString &name);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Names the pasture and shows its head; a count that cannot be read stays empty.
    void showPasture(QLineEdit *nameBox, QLineEdit *numberBox, const QString &name);

    QLineEdit *txtPastureFromName;
    QLineEdit *txtPastureFromNum;
    QLineEdit *txtPastureToName;
    QLineEdit *txtPastureToNum;
};

// The head the herd records place in a pasture: calves, cows and bulls, each
// record number counted once.
qint64 HerdHeadCount(const QString &pasture);
