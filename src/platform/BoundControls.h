#pragma once

#include <QComboBox>
#include <QTableView>

class DataControl;
class QStandardItemModel;

// A column of a bound grid or list: its heading, the field it shows, and
// whether it is shown.
struct BoundColumn
{
    QString heading;
    QString field;
    bool visible = true;
};

// A grid bound to a data control (SSDBGrid): one row per row of the control.
class BoundGrid : public QTableView
{
    Q_OBJECT
public:
    BoundGrid(DataControl *data, const QList<BoundColumn> &columns, QWidget *parent);
    // Shows the data control's present rows.
    void refresh();

private:
    DataControl *m_data;
    QList<BoundColumn> m_columns;
    QStandardItemModel *m_model;
};

// A drop-down list bound to a data control (SSDBCombo): shows the first
// column's field; the others stay with each entry as item data.
class BoundCombo : public QComboBox
{
    Q_OBJECT
public:
    BoundCombo(DataControl *data, const QList<BoundColumn> &columns, QWidget *parent);
    void refresh();
    void setText(const QString &text);
    QString text() const { return currentText(); }
    // A field of the entry chosen; Null when none is chosen.
    QVariant currentField(const QString &field) const;

private:
    DataControl *m_data;
    QList<BoundColumn> m_columns;
};
