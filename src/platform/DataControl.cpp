#include "platform/DataControl.h"

void DataControl::setRecordSource(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    m_params = params;
}

void DataControl::refresh()
{
    if (!m_db.isOpen() || m_db.path() != m_path)
        m_db = Database::open(m_path, MainDatabaseKind);
    m_rows = m_db.query(m_sql, m_params);
    emit refreshed();
}
