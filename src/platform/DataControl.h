#pragma once

#include "platform/Database.h"

#include <QObject>
#include <QVariantMap>

// A data control: the rows of one table that the bound grids and lists show
// and edit, read and written through a connection it is given (the program's
// shared one), so closing that connection leaves no hold on the file. It keeps
// a current row, whose fields the program reads, and at most one pending row
// change (an edit of the current row or a new row) until it is stored.
class DataControl : public QObject
{
    Q_OBJECT
public:
    explicit DataControl(QObject *parent = nullptr) : QObject(parent) {}

    // The connection stays the caller's; it may be closed and reopened in place.
    void setDatabase(const Database &db) { m_db = &db; }
    // The rows of a table that meet a condition ("?" bound to params), in an
    // order; an empty condition or order takes every row in the table's order.
    void setRecordSource(const QString &table, const QString &condition = {}, const QVariantList &params = {},
                         const QString &order = {});
    // Rows that no single table holds (a join): read only.
    void setQuerySource(const QString &sql, const QVariantList &params);
    bool isReadOnly() const { return m_table.isEmpty(); }
    // Re-reads the rows and makes the first one current; throws EngineError
    // when the connection or the query fails.
    void refresh();
    // Closes the recordset: no rows, no current row, no pending change.
    void close();

    const Rows &rows() const { return m_rows; }
    int currentRow() const { return m_current; }
    // Moves to a row (-1 for none), dropping a pending change.
    void setCurrentRow(int row);
    // A field of the current row, or of the pending change once assigned;
    // Null without a current row.
    QVariant value(const QString &field) const;

    void edit();
    void addNew();
    bool isEditing() const { return m_mode != Mode::None; }
    // Text is converted to the field's type when the row is stored.
    void setValue(const QString &field, const QVariant &value);
    // Stores the pending change; a new row then is the current one, its key
    // readable. On a refusal the change stays pending, dataError is emitted and
    // the result is false.
    bool update();
    void cancelUpdate();
    // Deletes the current row; on a refusal emits dataError and gives false.
    bool deleteCurrent();

signals:
    // The rows were re-read or closed.
    void rowsReset();
    void dataError(const EngineError &error);

private:
    enum class Mode { None, Editing, Adding };

    const Database &database() const;
    Row storedRow(qint64 rowId) const;

    const Database *m_db = nullptr;
    QString m_table;
    QString m_query;
    QString m_condition;
    QVariantList m_params;
    QString m_order;
    Rows m_rows;
    QList<qint64> m_rowIds;
    int m_current = -1;
    Mode m_mode = Mode::None;
    QVariantMap m_changes;
};
