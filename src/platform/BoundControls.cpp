#include "platform/BoundControls.h"
#include "platform/DataControl.h"

#include <QHeaderView>
#include <QStandardItemModel>

BoundGrid::BoundGrid(DataControl *data, const QList<BoundColumn> &columns, QWidget *parent)
    : QTableView(parent), m_data(data), m_columns(columns), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    refresh();
}

void BoundGrid::refresh()
{
    m_model->clear();
    QStringList headings;
    for (const BoundColumn &c : m_columns)
        headings << c.heading;
    m_model->setHorizontalHeaderLabels(headings);
    for (const Row &row : m_data->rows()) {
        QList<QStandardItem *> items;
        for (const BoundColumn &c : m_columns)
            items << new QStandardItem(row.value(c.field).toString());
        m_model->appendRow(items);
    }
    for (int i = 0; i < m_columns.size(); ++i)
        setColumnHidden(i, !m_columns[i].visible);
}

BoundCombo::BoundCombo(DataControl *data, const QList<BoundColumn> &columns, QWidget *parent)
    : QComboBox(parent), m_data(data), m_columns(columns)
{
    setEditable(true);
    refresh();
}

void BoundCombo::refresh()
{
    const QSignalBlocker quiet(this);
    clear();
    for (const Row &row : m_data->rows()) {
        QVariantMap values;
        for (const BoundColumn &c : m_columns)
            values[c.field] = row.value(c.field);
        addItem(row.value(m_columns.first().field).toString(), values);
    }
    setCurrentIndex(-1);
}

void BoundCombo::setText(const QString &text)
{
    setEditText(text);
    if (text.isEmpty())
        setCurrentIndex(-1);
}

QVariant BoundCombo::currentField(const QString &field) const
{
    return currentData().toMap().value(field);
}
