#pragma once

#include "platform/EngineError.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QList>
#include <QStringList>
#include <QDateTime>
#include <QHash>
#include <QMap>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class Statement;
// One row of a query, with its fields in the query's order. A field the query
// does not name is an error, as the engine's own collection refuses it: a
// misspelt name must not read as an empty field.
class Row
{
public:
    Row() = default;
    Row(QStringList names, QVariantList values) : m_names(std::move(names)), m_values(std::move(values)) {}

    QVariant value(const QString &field) const;
    QVariant value(int column) const { return m_values.value(column); }
    bool isNull(const QString &field) const { return value(field).isNull(); }
    int count() const { return int(m_values.size()); }
    QStringList fields() const { return m_names; }
    QVariantList values() const { return m_values; }

private:
    QStringList m_names;
    QVariantList m_values;
};

using Rows = QList<Row>;

// What a file must be for the program to take it as one of its databases.
// Nothing is made in the file to tell: a file of ours carries the application
// id its schema script sets; a file of another program is known by the
// tables it holds.
struct DatabaseKind
{
    qint32 applicationId = 0; // 0: not looked at
    QStringList tables;
    // Another program's file: read, never written.
    bool readOnly = false;
};

// The delivered main database (data/selworth.sql sets its application id).
extern const DatabaseKind MainDatabaseKind;

// A connection to one database file. Every value goes in as a bound parameter
// ("?" in the SQL text); engine failures are thrown as EngineError.
class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;

    // Opens an existing file, shared and read-write. Throws 3024 when the file
    // is missing, 3343 when it is not a database of the given kind, 3050
    // when another program holds a lock on it and 3027 when it or its folder
    // cannot be written. Later statements wait a few seconds for a lock;
    // the open of a file that is only read waits so too.
    static Database open(const QString &path, const DatabaseKind &kind);
    // Opens as open() does, waiting as long as a write would for another
    // program's lock on the file to end.
    static Database openWhenFree(const QString &path, const DatabaseKind &kind);

    // How long a write waits for another program's lock before the file counts as locked.
    static constexpr int LockWaitMilliseconds = 5000;

    // Makes a new database file from a script of SQL statements separated by ";".
    static void createFromScript(const QString &path, const QString &script);

    // Every table with its fields, as the schema names them.
    using Tables = QMap<QString, QStringList>;
    Tables tables() const;
    // The tables a script of SQL statements makes, run on a database in memory.
    static Tables tablesOfScript(const QString &script);

    // Writes a new file at path with every committed record of the database,
    // whatever its journal mode and whoever else has it open, read as one
    // consistent state; the copy keeps its journal beside it (rollback mode).
    void copyTo(const QString &path) const;

    void close();
    bool isOpen() const { return !m_connection.isEmpty(); }
    QString path() const { return m_path; }

    Rows query(const QString &sql, const QVariantList &params = {}) const;
    // The first row; with none, a row of no values (count() 0) whose fields
    // the query names read as Null.
    Row first(const QString &sql, const QVariantList &params = {}) const;
    // Runs an INSERT, UPDATE or DELETE and gives the number of rows it changed.
    int execute(const QString &sql, const QVariantList &params = {}) const;
    // Adds one row of the given fields and gives its new key. A name that
    // the schema keeps unique without letter case is refused (3022) when
    // another row has it in any letter case of any script.
    qint64 insert(const QString &table, const QStringList &fields, const QVariantList &values) const;
    // Changes the given fields of the row with that rowid, names refused as insert() refuses them.
    void update(const QString &table, const QStringList &fields, const QVariantList &values, qint64 rowId) const;
    // Prepares a statement once, to be run many times with new values.
    Statement prepare(const QString &sql) const;

    void beginTransaction() const;
    void commit() const;
    void rollback() const;
    // Whether a transaction is open; a failed statement may have ended it.
    bool inTransaction() const;

private:
    bool isOfKind(const DatabaseKind &kind) const;
    // The fields of a table that a unique index of their own, compared
    // with NOCASE, keeps unique.
    QStringList namesUniqueWithoutCase(const QString &table) const;
    // The engine's NOCASE folds only A to Z: the other letters are compared here.
    void refuseDuplicateNames(const QString &table, const QStringList &fields, const QVariantList &values,
                              qint64 rowId) const;
    void probeWriting() const;
    // The engine's own connection under Qt SQL's; none while closed.
    sqlite3 *engineConnection() const;

    QString m_connection;
    QString m_path;
    mutable QHash<QString, QStringList> m_uniqueNames;
};

// Rolls back unless committed: a failure in the middle leaves the file as it was.
class Transaction
{
public:
    explicit Transaction(const Database &db) : m_db(db) { m_db.beginTransaction(); }
    ~Transaction();
    void commit();

private:
    const Database &m_db;
    bool m_done = false;
};

// A statement of one connection, prepared once and run row after row with the
// values bound anew each time: an operation that repeats the same SQL pays for
// preparing it once. It runs on the engine's own statement of the connection,
// inside the connection's transaction. It must not outlive its connection.
class Statement
{
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    ~Statement();

    // Runs the statement with the values bound in order and gives its rows.
    Rows query(const QVariantList &params = {});
    // Runs an INSERT, UPDATE or DELETE and gives the number of rows it changed.
    int execute(const QVariantList &params = {});

private:
    friend class Database;
    explicit Statement(sqlite3_stmt *statement) : m_statement(statement) {}
    void bind(const QVariantList &params);
    // Steps once; gives whether a row came.
    bool step();

    sqlite3_stmt *m_statement = nullptr;
};

// Dates are stored as ISO-8601 text so that SQL compares and orders them.
QString toDbDateTime(const QDateTime &value);
