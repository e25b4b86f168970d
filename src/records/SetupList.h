#pragma once

#include "platform/BoundControls.h"

#include <QDialog>
#include <QMessageBox>

class DataControl;

// The flags of a change under way in a setup grid: a delete that went ahead
// (the checks before a write are skipped meanwhile) and a new row.
struct ChangeFlags
{
    bool Deleting = false;
    bool Inserting = false;

    // Clears them as the grid reports the change over: done, refused by the
    // database or dropped.
    void follow(BoundGrid *grid);
};

// A modal setup list: one editable grid SSGrid1 over the data control Data1,
// with the grid's events by role for the window to check and follow, the
// Deleting and Inserting flags of a change under way, the grid sized to the
// window, and the closing that finishes a pending row and keeps the size.
class SetupList : public QDialog
{
    Q_OBJECT
protected:
    SetupList(const QString &name, const QString &caption, QWidget *parent);

    // Binds the grid to a table's rows in an order; throws EngineError when
    // they cannot be read.
    void bind(const QString &gridCaption, const QString &table, const QString &order,
              const QList<BoundColumn> &columns);
    // A box over the list, with the application title.
    void message(const QString &text, QMessageBox::Icon icon);

    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

    DataControl *Data1;
    BoundGrid *SSGrid1 = nullptr;
    ChangeFlags m_change;

private:
    QWidget *m_gridArea;
};
