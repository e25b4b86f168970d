/*
 * Wraps one SQLite file behind its own named Qt SQL connection and turns engine failures into the
 * program's EngineError numbers. open checks that the file is a database of the expected kind and,
 * unless it is opened read-only, that it can be written and that no other program holds it; it
 * also registers the casefold function that refuseDuplicateNames relies on. query, first and
 * execute run bound statements through Qt SQL. insert and update first refuse a name that differs
 * from a stored one only in letter case. Statement runs a prepared engine statement directly, and
 * Transaction rolls back unless it was committed.
 */
#include "platform/Database.h"
#include "platform/FileLocks.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

// With no tables listed, isOfKind checks this kind by its application id alone.
const DatabaseKind MainDatabaseKind{.applicationId = 1450337390, .tables = {}};

namespace {

// The schema names every CHECK on a date field <field>_is_a_date.
const QString DateCheckSuffix = QStringLiteral("_is_a_date");

// Engine unique failures and the case-insensitive check below both end up here, so the farmer
// reads one message for either.
EngineError duplicateValue(const QString &text)
{
    return {ErrorNumber::DuplicateValue,
            "The changes you requested to the table were not successful because they would "
            "create duplicate values in the index, primary key, or relationship. (" + text + ")"};
}

EngineError toEngineError(const QSqlError &error)
{
    // The extended engine code arrives as text; a code that is not a number reads as 0 and falls
    // through to EngineGeneral.
    const QString native = error.nativeErrorCode();
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // Extended SQLite result codes: 1555/2067 unique, 275 check, 1299 not null,
    // 3091 a value of the wrong type in a STRICT table, 5/6 busy/locked.
    const int code = native.toInt();
    // A failed date check is a CHECK failure (275) as well, told apart only by the constraint name
    // in the message, so this test has to come before the plain 275 case.
    if (code == 3091 || (code == 275 && text.contains(DateCheckSuffix)))
        return {ErrorNumber::ConversionError, "Data type conversion error. (" + text + ")"};
    if (code == 2067 || code == 1555)
        return duplicateValue(text);
    if (code == 275)
        return {ErrorNumber::FieldTooSmall,
                "The field is too small to accept the amount of data you attempted to add. (" + text + ")"};
    if (code == 1299)
        return {ErrorNumber::ValueRequired, "You must enter a value in the field. (" + text + ")"};
    // Masking with 0xff keeps the primary code of an extended one, so each variant lands in a
    // single case: an extended code 264 gives 264 & 0xff = 8.
    if ((code & 0xff) == 8)
        return {ErrorNumber::ReadOnly, "Cannot update. Database or object is read-only. (" + text + ")"};
    if ((code & 0xff) == 5 || (code & 0xff) == 6)
        return {ErrorNumber::FileLocked, "Could not lock file. (" + text + ")"};
    if ((code & 0xff) == 26)
        return {ErrorNumber::UnrecognizedFormat, "Unrecognized database format. (" + text + ")"};
    return {ErrorNumber::EngineGeneral, text};
}

// The engine's last failure on a connection, told as Qt SQL tells it.
EngineError engineErrorOf(sqlite3 *connection)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(connection));
    // The code and message are wrapped as a QSqlError, so failures of direct engine calls go
    // through the same mapping as Qt SQL failures.
    return toEngineError(QSqlError(text, text, QSqlError::StatementError,
                                   QString::number(sqlite3_extended_errcode(connection))));
}

QSqlQuery prepared(const QString &connection, const QString &sql, const QVariantList &params)
{
    // false fetches the named connection without opening it again; forward-only suffices because
    // rows are read once, in order.
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.setForwardOnly(true);
    // A failure at prepare and a failure at exec both throw, so no caller ever sees a half-run
    // query.
    if (!q.prepare(sql))
        throw toEngineError(q.lastError());
    // Binding is positional: params fill the ? marks in order.
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw toEngineError(q.lastError());
    return q;
}

QStringList fieldNames(const QSqlQuery &q)
{
    const QSqlRecord record = q.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

Rows readRows(QSqlQuery &q)
{
    const QSqlRecord record = q.record();
    const QStringList names = fieldNames(q);
    Rows rows;
    while (q.next()) {
        QVariantList values;
        values.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            values << q.value(i);
        // Each row carries the column names, which Row::value searches.
        rows << Row(names, values);
    }
    return rows;
}

QStringList splitScript(const QString &script)
{
    QStringList statements;
    QString current;
    // Statements are split by line: a statement ends at a line ending in ';', and a line starting
    // with '--' is dropped whole. Text after the last ';' becomes one more statement.
    for (const QString &line : script.split('\n')) {
        if (line.trimmed().startsWith("--"))
            continue;
        current += line + '\n';
        if (line.trimmed().endsWith(';')) {
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// casefold(text): the text with the case of every letter folded, so that
// names compare without letter case in any script. The schema's NOCASE
// folds only A to Z; it stays, so that every SQLite tool reads the file.
void caseFolded(sqlite3_context *context, int, sqlite3_value **values)
{
    // Null stays Null, so casefold(NULL) = casefold(?) is never true.
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
    // The text is read to the byte length SQLite reports, not to a terminator. SQLITE_TRANSIENT
    // makes SQLite copy the result before folded is freed.
    const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(values[0])).toCaseFolded().toUtf8();
    sqlite3_result_text64(context, folded.constData(), sqlite3_uint64(folded.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

QVariant Row::value(const QString &field) const
{
    // Names match without letter case, and the first match wins. An unknown name throws, but a
    // known name without a value reads as Null, as in the empty row that first gives when nothing
    // is found.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(field, Qt::CaseInsensitive) == 0)
            return m_values.value(i);
    throw EngineError(ErrorNumber::ItemNotFound, "Item not found in this collection. (" + field + ")");
}

Database::~Database() { close(); }

// The source is left with an empty connection name, so its destructor's close does nothing.
Database::Database(Database &&other) noexcept
    : m_connection(std::exchange(other.m_connection, {})), m_path(std::exchange(other.m_path, {})),
      m_uniqueNames(std::exchange(other.m_uniqueNames, {}))
{
}

Database &Database::operator=(Database &&other) noexcept
{
    // Without this guard, close would drop the very connection being kept.
    if (this != &other) {
        close();
        m_connection = std::exchange(other.m_connection, {});
        m_path = std::exchange(other.m_path, {});
        m_uniqueNames = std::exchange(other.m_uniqueNames, {});
    }
    return *this;
}

bool Database::isOfKind(const DatabaseKind &kind) const
{
    // An applicationId of 0 skips the id check. Each listed table must exist, and names are
    // compared without case.
    if (kind.applicationId != 0 && first("PRAGMA application_id").value(0).toInt() != kind.applicationId)
        return false;
    return std::all_of(kind.tables.cbegin(), kind.tables.cend(), [this](const QString &table) {
        return first("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {table})
                   .value(0)
                   .toInt()
               > 0;
    });
}

Database Database::open(const QString &path, const DatabaseKind &kind)
{
    // This is checked first because the URI mode never creates a file, and a missing file would
    // otherwise come back as a bare engine open failure.
    if (!QFileInfo(path).isFile())
        throw EngineError(ErrorNumber::FileNotFoundByEngine, "Could not find file '" + path + "'.");

    Database db;
    // A fresh uuid per open keeps the Qt connection names of different Database objects distinct,
    // even for the same file.
    db.m_connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    db.m_path = path;
    {
        // The QSqlDatabase handle lives only in this block, so none is left in use when close
        // removes the connection.
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", db.m_connection);
        // mode=rw: the engine never makes a file of its own.
        c.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                          + (kind.readOnly ? "?mode=ro" : "?mode=rw"));
        // Another program's file is only read: its brief write locks are
        // waited for from the first look on, as every later read waits.
        c.setConnectOptions("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT="
                            + QString::number(kind.readOnly ? LockWaitMilliseconds : 0));
        // close removes the registered connection name before the error is rethrown.
        if (!c.open()) {
            EngineError e = toEngineError(c.lastError());
            db.close();
            throw e;
        }
    }
    // The function exists only on this connection, so it is registered on each open. The flags
    // declare that it gives the same result for the same text and has no side effects.
    sqlite3_create_function_v2(db.engineConnection(), "casefold", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, caseFolded, nullptr,
                               nullptr, nullptr);
    try {
        // Reading the schema tells a database from any other file, and its
        // application id or tables one of the expected kind; taking the write
        // lock for a moment tells whether another program holds the file.
        db.query("SELECT count(*) FROM sqlite_master");
        if (!db.isOfKind(kind))
            throw EngineError(ErrorNumber::UnrecognizedFormat, QString());
        // Every write on this connection runs without foreign key checks.
        db.execute("PRAGMA foreign_keys = OFF");
        // A write of another program that ends within the wait (another copy
        // of this program storing a row) is waited for, not taken as a hold.
        db.execute("PRAGMA busy_timeout = " + QString::number(LockWaitMilliseconds));
        if (!kind.readOnly)
            db.probeWriting();
    } catch (const EngineError &e) {
        db.close();
        // The engine takes a refused lock for a held one.
        if (e.number() == ErrorNumber::FileLocked && locksRefusedOn(path))
            throw locksRefused(path, ENOLCK);
        if (e.number() == ErrorNumber::FileLocked)
            throw EngineError(ErrorNumber::FileLocked,
                              "Could not use '" + path + "'; file already in use.");
        if (e.number() == ErrorNumber::ReadOnly)
            throw EngineError(ErrorNumber::ReadOnly,
                              "Cannot update. Database or object is read-only. ('" + path + "' cannot be written.)");
        if (e.number() == ErrorNumber::UnrecognizedFormat)
            throw EngineError(ErrorNumber::UnrecognizedFormat, "Unrecognized database format '" + path + "'.");
        throw;
    }
    return db;
}

Database Database::openWhenFree(const QString &path, const DatabaseKind &kind)
{
    // One deadline covers every try: the open is retried every 50 ms while the file is locked and
    // gives up once LockWaitMilliseconds have passed in all, while any other error is thrown at
    // once.
    const QDeadlineTimer deadline(LockWaitMilliseconds);
    for (;;) {
        try {
            return open(path, kind);
        } catch (const EngineError &e) {
            if (e.number() != ErrorNumber::FileLocked || deadline.hasExpired())
                throw;
        }
        QThread::msleep(50);
    }
}

void Database::copyTo(const QString &path) const
{
    sqlite3 *source = engineConnection();
    if (!source)
        throw EngineError(ErrorNumber::EngineGeneral, "Object invalid or no longer set.");
    sqlite3 *copy = nullptr;
    // The file is created when missing, and a copy made over an existing file replaces its pages.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        == SQLITE_OK) {
        // The finished copy leaves its outcome on the copy's connection.
        if (sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main")) {
            // A step of -1 copies every page in one go; finish leaves its outcome on the copy's
            // connection.
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        // The copy takes the source's header, which may name the WAL mode.
        if (sqlite3_errcode(copy) == SQLITE_OK)
            sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    }
    // The copy counts as made only if its connection exists and its last outcome is OK; a failed
    // copy's file is removed.
    const bool copied = copy && sqlite3_errcode(copy) == SQLITE_OK;
    // The error is read before the connection is closed, because the message lives on the
    // connection; a null handle means SQLite had no memory to make one.
    const EngineError failure = copy ? engineErrorOf(copy) : EngineError(ErrorNumber::EngineGeneral, "Out of memory");
    sqlite3_close(copy);
    if (!copied) {
        QFile::remove(path);
        throw failure;
    }
}

// Taking the write lock for a moment tells whether another program holds the
// file; changing a header field to its own value, undone at once, whether the
// file and its folder can be written at all (the engine would otherwise open a
// file it cannot write read-only, and every later write would fail). A full
// disk is no reason to refuse the file: it is told when a write needs room.
void Database::probeWriting() const
{
    // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout. Its failure,
    // FileLocked, propagates with no transaction left open.
    execute("BEGIN IMMEDIATE");
    std::optional<EngineError> refused;
    try {
        // Writing user_version back with its own value changes nothing, yet it needs the file to
        // be writable.
        const QString version = first("PRAGMA user_version").value(0).toString();
        execute("PRAGMA user_version = " + version);
    } catch (const EngineError &e) {
        // Only a read-only refusal is kept; any other failure of this write is let pass.
        if (e.number() == ErrorNumber::ReadOnly)
            refused = e;
    }
    // A failed write may already have ended the transaction, so ROLLBACK runs only while one is
    // still open.
    if (inTransaction())
        execute("ROLLBACK");
    if (refused)
        throw *refused;
}

bool Database::inTransaction() const
{
    sqlite3 *connection = engineConnection();
    return connection && sqlite3_get_autocommit(connection) == 0;
}

sqlite3 *Database::engineConnection() const
{
    if (!isOpen())
        return nullptr;
    // The SQLite driver hands out its connection as a "sqlite3*".
    const QVariant handle = QSqlDatabase::database(m_connection, false).driver()->handle();
    // Any handle that is not a sqlite3* gives null, and the callers then throw EngineGeneral.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void Database::createFromScript(const QString &path, const QString &script)
{
    // An existing file is never touched. The whole script runs in one transaction, and on any
    // failure the new file is removed.
    if (QFileInfo::exists(path))
        throw EngineError(ErrorNumber::EngineGeneral, "The file '" + path + "' already exists.");
    const QString connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", connection);
        c.setDatabaseName(path);
        if (!c.open()) {
            EngineError e = toEngineError(c.lastError());
            QSqlDatabase::removeDatabase(connection);
            throw e;
        }
    }
    try {
        prepared(connection, "BEGIN", {});
        for (const QString &statement : splitScript(script))
            prepared(connection, statement, {});
        prepared(connection, "COMMIT", {});
    } catch (const EngineError &) {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
        QFile::remove(path);
        throw;
    }
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

Database::Tables Database::tables() const
{
    Tables tables;
    for (const Row &table :
         query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")) {
        QStringList fields;
        for (const Row &field : query("SELECT name FROM pragma_table_info(?)", {table.value(0)}))
            fields << field.value(0).toString();
        tables.insert(table.value(0).toString(), fields);
    }
    return tables;
}

// The script is run in an in-memory database and its tables are read back, so they can be compared
// with a file's. db closes its connection when it goes out of scope.
Database::Tables Database::tablesOfScript(const QString &script)
{
    Database db;
    db.m_connection = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", db.m_connection);
        c.setDatabaseName(":memory:");
        if (!c.open()) {
            EngineError e = toEngineError(c.lastError());
            db.close();
            throw e;
        }
    }
    for (const QString &statement : splitScript(script))
        prepared(db.m_connection, statement, {});
    return db.tables();
}

void Database::close()
{
    // An empty name means the object was closed or moved from, so close can be called any number
    // of times.
    if (m_connection.isEmpty())
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    // The index cache belongs to the connection, so it is read again after a reopen.
    m_uniqueNames.clear();
}

Rows Database::query(const QString &sql, const QVariantList &params) const
{
    if (!isOpen())
        throw EngineError(ErrorNumber::EngineGeneral, "Object invalid or no longer set.");
    QSqlQuery q = prepared(m_connection, sql, params);
    return readRows(q);
}

Row Database::first(const QString &sql, const QVariantList &params) const
{
    if (!isOpen())
        throw EngineError(ErrorNumber::EngineGeneral, "Object invalid or no longer set.");
    QSqlQuery q = prepared(m_connection, sql, params);
    const QStringList names = fieldNames(q);
    const Rows rows = readRows(q);
    // With no rows, first gives a Row with the names and no values, so reading it by name gives
    // Null rather than a throw.
    return rows.isEmpty() ? Row(names, {}) : rows.first();
}

int Database::execute(const QString &sql, const QVariantList &params) const
{
    if (!isOpen())
        throw EngineError(ErrorNumber::EngineGeneral, "Object invalid or no longer set.");
    return prepared(m_connection, sql, params).numRowsAffected();
}

QStringList Database::namesUniqueWithoutCase(const QString &table) const
{
    // The program changes no schema: a table's indexes are read once per connection.
    if (const auto known = m_uniqueNames.constFind(table); known != m_uniqueNames.cend())
        return *known;
    QStringList names;
    // An index counts only if it is unique and has exactly one key column with NOCASE collation;
    // its column name is kept.
    for (const Row &index : query("SELECT name FROM pragma_index_list(?) WHERE \"unique\"", {table})) {
        const Rows keys = query("SELECT name, coll FROM pragma_index_xinfo(?) WHERE key", {index.value(0)});
        if (keys.size() == 1 && keys.first().value(1).toString().compare("NOCASE", Qt::CaseInsensitive) == 0)
            names << keys.first().value(0).toString();
    }
    // Empty lists are cached as well, so a table with no such index is read only once.
    m_uniqueNames.insert(table, names);
    return names;
}

void Database::refuseDuplicateNames(const QString &table, const QStringList &fields, const QVariantList &values,
                                    qint64 rowId) const
{
    for (const QString &name : namesUniqueWithoutCase(table)) {
        for (qsizetype at = 0; at < fields.size(); ++at) {
            // Only fields being written that match one of those names and hold a non-null value
            // are checked.
            if (fields[at].compare(name, Qt::CaseInsensitive) != 0 || values.value(at).isNull())
                continue;
            // A row written back with the name it has is no new name: pairs
            // that earlier builds let in stay as they are and can be changed.
            if (rowId >= 0
                && first("SELECT [" + name + "] FROM [" + table + "] WHERE rowid = ?", {rowId}).value(0).toString()
                       == values.value(at).toString())
                continue;
            // With "Smith" stored in another row, writing "SMITH" counts 1 and throws. For an
            // insert rowId is -1, so every row is compared.
            const Row taken = first("SELECT count(*) FROM [" + table + "] WHERE casefold([" + name
                                        + "]) = casefold(?) AND rowid <> ?",
                                    {values.value(at), rowId});
            if (taken.value(0).toInt() > 0)
                throw duplicateValue("UNIQUE constraint failed: " + table + "." + name);
        }
    }
}

qint64 Database::insert(const QString &table, const QStringList &fields, const QVariantList &values) const
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << "[" + f + "]";
    // Three fields give "?, ?, ?".
    const QString marks = QStringList(QList<QString>(fields.size(), "?")).join(", ");
    if (!isOpen())
        throw EngineError(ErrorNumber::EngineGeneral, "Object invalid or no longer set.");
    // The duplicate check and the insert are two separate statements.
    refuseDuplicateNames(table, fields, values, -1);
    QSqlQuery q = prepared(m_connection,
                           "INSERT INTO [" + table + "] (" + quoted.join(", ") + ") VALUES (" + marks + ")",
                           values);
    // The rowid of the new row, which DataControl uses to read it back.
    return q.lastInsertId().toLongLong();
}

void Database::update(const QString &table, const QStringList &fields, const QVariantList &values, qint64 rowId) const
{
    QStringList assignments;
    for (const QString &f : fields)
        assignments << "[" + f + "] = ?";
    refuseDuplicateNames(table, fields, values, rowId);
    // rowId is appended after the values, so it fills the last ?, the one in WHERE.
    execute("UPDATE [" + table + "] SET " + assignments.join(", ") + " WHERE rowid = ?", QVariantList(values) << rowId);
}

Statement Database::prepare(const QString &sql) const
{
    sqlite3 *connection = engineConnection();
    if (!connection)
        throw EngineError(ErrorNumber::EngineGeneral, "Object invalid or no longer set.");
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is prepared, since the tail pointer is not asked for.
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw engineErrorOf(connection);
    return Statement(statement);
}

void Database::beginTransaction() const { execute("BEGIN IMMEDIATE"); }
void Database::commit() const { execute("COMMIT"); }
void Database::rollback() const { execute("ROLLBACK"); }

Transaction::~Transaction()
{
    // The rollback runs only when commit did not succeed. Errors are swallowed, because a
    // destructor must not throw.
    if (!m_done) {
        try {
            m_db.rollback();
        } catch (const EngineError &) {
            // The connection is gone; nothing was committed, so nothing is kept.
        }
    }
}

void Transaction::commit()
{
    m_db.commit();
    // m_done is set only after a successful commit; if commit throws, the destructor still rolls
    // back.
    m_done = true;
}

Statement::Statement(Statement &&other) noexcept : m_statement(std::exchange(other.m_statement, nullptr)) {}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // Finalizing a null statement does nothing, so a moved-from or empty Statement is
        // harmless.
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

void Statement::bind(const QVariantList &params)
{
    // A reset lets a statement that was already stepped be bound and run again.
    sqlite3_reset(m_statement);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &value = params[i];
        int result = SQLITE_OK;
        // A null QVariant binds NULL whatever its type; Bool binds 0 or 1; dates and any other
        // types bind as their toString text.
        switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
        case QMetaType::UnknownType:
            result = sqlite3_bind_null(m_statement, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            result = sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
            break;
        case QMetaType::Double:
            result = sqlite3_bind_double(m_statement, i + 1, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            result = sqlite3_bind_blob64(m_statement, i + 1, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            result = sqlite3_bind_text64(m_statement, i + 1, text.constData(), sqlite3_uint64(text.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
        if (result != SQLITE_OK)
            throw engineErrorOf(sqlite3_db_handle(m_statement));
    }
}

bool Statement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // The error is read before reset, then the statement is reset, so it can run again after the
    // throw.
    const EngineError error = engineErrorOf(sqlite3_db_handle(m_statement));
    sqlite3_reset(m_statement);
    throw error;
}

Rows Statement::query(const QVariantList &params)
{
    bind(params);
    // Column count and names are read once, before stepping, and shared by every row.
    const int columns = sqlite3_column_count(m_statement);
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names << QString::fromUtf8(sqlite3_column_name(m_statement, i));
    Rows rows;
    while (step()) {
        QVariantList values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            // Each value keeps its stored SQLite type: integers come back as qlonglong, and the
            // default case is text.
            switch (sqlite3_column_type(m_statement, i)) {
            case SQLITE_INTEGER:
                values << QVariant(qlonglong(sqlite3_column_int64(m_statement, i)));
                break;
            case SQLITE_FLOAT:
                values << QVariant(sqlite3_column_double(m_statement, i));
                break;
            case SQLITE_BLOB:
                values << QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, i)),
                                              sqlite3_column_bytes(m_statement, i)));
                break;
            case SQLITE_NULL:
                values << QVariant();
                break;
            default:
                values << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, i)),
                                                     sqlite3_column_bytes(m_statement, i)));
            }
        }
        rows << Row(names, values);
    }
    return rows;
}

int Statement::execute(const QVariantList &params)
{
    bind(params);
    step();
    // sqlite3_changes gives the number of rows changed by the most recent INSERT, UPDATE or DELETE
    // on the connection.
    return sqlite3_changes(sqlite3_db_handle(m_statement));
}

QString toDbDateTime(const QDateTime &value)
{
    // Local wall-clock text without milliseconds or a time zone; its fixed-width fields make text
    // order match time order.
    return value.toString("yyyy-MM-dd HH:mm:ss");
}
