#pragma once

#include "platform/Database.h"

#include <QObject>

// A data control: the rows of a record source in one database file, which
// the bound grids and lists show. It reads its file through a connection of
// its own, opened at the first refresh and closed with it.
class DataControl : public QObject
{
    Q_OBJECT
public:
    explicit DataControl(QObject *parent = nullptr) : QObject(parent) {}

    void setDatabaseName(const QString &path) { m_path = path; }
    void setRecordSource(const QString &sql, const QVariantList &params = {});
    // Re-reads the rows; throws EngineError when the file or the query fails.
    void refresh();

    const Rows &rows() const { return m_rows; }

signals:
    void refreshed();

private:
    QString m_path;
    QString m_sql;
    QVariantList m_params;
    Database m_db;
    Rows m_rows;
};
