/*
 * Keeps one table's rows in memory, each with its rowid in a parallel list, so that any row can be
 * written back or deleted by rowid through the connection it is given. refresh builds the SELECT
 * from the record source, or runs a query source as given, and every re-read or close resets the
 * current row, drops the pending change and emits rowsReset. edit or addNew starts a pending
 * change that setValue fills field by field. update writes it, then replaces the cached row with
 * what the table now holds.
 */
#include "platform/DataControl.h"

namespace {

// The rows are read with the rowid in front, so that each can be written back
// also in a table without a key of its own; the rowid is kept apart.
Row withoutRowId(const Row &row)
{
    // mid(1) drops the first name and value, which is the rowid: fields (rowid, Name, Acres)
    // become (Name, Acres), while refresh keeps the rowid at the same index in m_rowIds.
    return Row(row.fields().mid(1), row.values().mid(1));
}

} // namespace

void DataControl::setRecordSource(const QString &table, const QString &condition, const QVariantList &params,
                                  const QString &order)
{
    m_table = table;
    m_query.clear();
    m_condition = condition;
    m_params = params;
    m_order = order;
}

void DataControl::setQuerySource(const QString &sql, const QVariantList &params)
{
    m_table.clear();
    m_query = sql;
    m_params = params;
}

void DataControl::refresh()
{
    // A query source has no table, so its rows are kept as the SQL gives them and m_rowIds stays
    // empty.
    if (isReadOnly()) {
        m_rows = database().query(m_query, m_params);
        m_rowIds.clear();
        m_current = m_rows.isEmpty() ? -1 : 0;
        cancelUpdate();
        emit rowsReset();
        return;
    }
    QString sql = "SELECT rowid, * FROM [" + m_table + "]";
    if (!m_condition.isEmpty())
        sql += " WHERE " + m_condition;
    if (!m_order.isEmpty())
        sql += " ORDER BY " + m_order;
    const Rows read = database().query(sql, m_params);
    m_rows.clear();
    m_rowIds.clear();
    // Rowids and rows are appended in step, so index i of both lists is the same row.
    for (const Row &row : read) {
        m_rowIds << row.value(0).toLongLong();
        m_rows << withoutRowId(row);
    }
    m_current = m_rows.isEmpty() ? -1 : 0;
    cancelUpdate();
    emit rowsReset();
}

void DataControl::close()
{
    m_rows.clear();
    m_rowIds.clear();
    m_current = -1;
    cancelUpdate();
    emit rowsReset();
}

void DataControl::setCurrentRow(int row)
{
    // Any index outside 0 to size-1 means no current row: 5 with three rows read gives -1.
    m_current = row >= 0 && row < m_rows.size() ? row : -1;
    cancelUpdate();
}

QVariant DataControl::value(const QString &field) const
{
    // A pending value wins over the stored one, and field names match without letter case, as in
    // Row::value.
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    // A new row has nothing stored yet, so a field not yet set reads as Null, not as the current
    // row's value.
    if (m_mode == Mode::Adding || m_current < 0)
        return {};
    return m_rows[m_current].value(field);
}

void DataControl::edit()
{
    if (m_current < 0)
        throw EngineError(ErrorNumber::NoCurrentRecord, "No current record.");
    m_changes.clear();
    m_mode = Mode::Editing;
}

void DataControl::addNew()
{
    m_changes.clear();
    m_mode = Mode::Adding;
}

void DataControl::setValue(const QString &field, const QVariant &value)
{
    m_changes[field] = value;
}

bool DataControl::update()
{
    if (isReadOnly()) {
        emit dataError(EngineError(ErrorNumber::ReadOnly, "Cannot update. Database or object is read-only."));
        return false;
    }
    try {
        if (m_mode == Mode::Editing && !m_changes.isEmpty()) {
            const qint64 rowId = m_rowIds[m_current];
            database().update(m_table, m_changes.keys(), m_changes.values(), rowId);
            // Reading the row back picks up the engine's conversions, so the cache matches the
            // file.
            m_rows[m_current] = storedRow(rowId);
        } else if (m_mode == Mode::Adding) {
            const qint64 rowId = database().insert(m_table, m_changes.keys(), m_changes.values());
            m_rowIds << rowId;
            m_rows << storedRow(rowId);
            // The new row is appended and made current: with four rows read it becomes row 4,
            // whatever order the source sorts by, until the next refresh.
            m_current = int(m_rows.size()) - 1;
        }
    } catch (const EngineError &e) {
        // On a refusal the mode and the changes stay, so the caller can correct them and call
        // update again, or call cancelUpdate.
        emit dataError(e);
        return false;
    }
    cancelUpdate();
    return true;
}

void DataControl::cancelUpdate()
{
    m_changes.clear();
    m_mode = Mode::None;
}

bool DataControl::deleteCurrent()
{
    if (m_current < 0)
        throw EngineError(ErrorNumber::NoCurrentRecord, "No current record.");
    try {
        database().execute("DELETE FROM [" + m_table + "] WHERE rowid = ?", {m_rowIds[m_current]});
    } catch (const EngineError &e) {
        emit dataError(e);
        return false;
    }
    m_rows.removeAt(m_current);
    m_rowIds.removeAt(m_current);
    m_current = -1;
    cancelUpdate();
    return true;
}

const Database &DataControl::database() const
{
    if (!m_db)
        throw EngineError(ErrorNumber::EngineGeneral, "Object invalid or no longer set.");
    return *m_db;
}

// What the table holds now, with the engine's conversions applied.
Row DataControl::storedRow(qint64 rowId) const
{
    return database().first("SELECT * FROM [" + m_table + "] WHERE rowid = ?", {rowId});
}
