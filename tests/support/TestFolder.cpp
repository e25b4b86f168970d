/*
 * Builds a temporary program folder for one test and gives file helpers around it. The constructor
 * points VERDANTA_PROGRAM_FOLDER at the new folder and creates the database from the schema
 * script. It then copies the example configuration, sets the program's globals and opens DB when
 * asked. The destructor closes both databases and unsets the variable before the folder is
 * removed. setConfigLine edits the configuration as plain text lines, section by section. The free
 * functions read, list and write files, make a herd database, run sqlite3 and empty the settings.
 */
#include "TestFolder.h"

#include "startup/Globals.h"
#include "platform/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTest>

TestFolder::TestFolder(bool openDatabase, const QString &under)
    : m_dir(under.isEmpty() ? QDir::temp().filePath("verdanta-XXXXXX") : under + "/program-XXXXXX")
{
    // Set before the database and configuration are made, so any code under test that looks for
    // the program folder finds this one.
    qputenv("VERDANTA_PROGRAM_FOLDER", m_dir.path().toUtf8());
    QDir(m_dir.path()).mkpath("maps");
    QFile schema(VERDANTA_SCHEMA);
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    Database::createFromScript(databasePath(), QString::fromUtf8(schema.readAll()));
    QFile::copy(QString(VERDANTA_DATA_DIR) + "/verdanta.ini.example", file("verdanta.ini"));
    // Read and write for the owner alone, mode 0600.
    QFile(file("verdanta.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ScrambleKey = QStringLiteral("MR$kQ9");
    DBPath = databasePath();
    // When openDatabase is false, DBPath is still set but DB stays unopened, for tests that open
    // it themselves.
    if (openDatabase)
        DB = Database::open(DBPath, MainDatabaseKind);
}

TestFolder::~TestFolder()
{
    // The destructor body runs before m_dir removes the folder, so the databases are closed while
    // their files still exist.
    DB.close();
    HerdDB.close();
    qunsetenv("VERDANTA_PROGRAM_FOLDER");
}

QString TestFolder::file(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

void TestFolder::setConfig(const QString &key, const QString &value)
{
    setConfigLine(file("verdanta.ini"), key, value);
}

void setConfigLine(const QString &path, const QString &key, const QString &value)
{
    // "Transfer/Host" gives the section "[Transfer]" and the name "Host".
    const QString section = "[" + key.section('/', 0, 0) + "]";
    const QString name = key.section('/', 1);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // A missing file reads as no text, and splitting that gives one empty line, so lines.last()
    // below always has a line to look at.
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    file.close();
    const QString line = name + "=" + value;
    qsizetype at = lines.indexOf(section);
    if (at < 0) {
        // The new section goes before a trailing empty line, so the file keeps its final newline:
        // ["[A]","x=1",""] becomes ["[A]","x=1","[Transfer]",""].
        lines.insert(lines.size() - (lines.last().isEmpty() ? 1 : 0), section);
        at = lines.indexOf(section);
    }
    // end stops at the next section header, or at the end of the file.
    qsizetype end = at + 1;
    while (end < lines.size() && !lines[end].startsWith('['))
        ++end;
    for (qsizetype i = at + 1; i < end; ++i) {
        // Spaces around the name are trimmed, so "Host = a" matches. Lines starting with ';' are
        // comments and are left as they are. Only the first matching line is replaced.
        if (lines[i].section('=', 0, 0).trimmed() == name && !lines[i].startsWith(';')) {
            lines[i] = line;
            // end = -1 marks the key as found, so the insert below is skipped.
            end = -1;
            break;
        }
    }
    if (end >= 0)
        lines.insert(at + 1, line);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The whole file is rewritten; joining with '\n' puts a kept empty last line back as the final
    // newline.
    file.write(lines.join('\n').toUtf8());
}

QString TestFolder::makePicture(const QString &relative, int widthPx, int heightPx, const char *format) const
{
    // One flat colour; only the picture's size and format matter to the tests.
    QImage image(widthPx, heightPx, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 60));
    const QString path = file(relative);
    QDir().mkpath(QFileInfo(path).path());
    if (!image.save(path, format))
        qFatal("cannot write a test picture");
    return path;
}

void clearSettings()
{
    // Each temporary QSettings writes out its emptied store when it is destroyed at the end of its
    // statement.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Verdanta", "Verdanta").clear();
    QSettings(QSettings::IniFormat, QSettings::SystemScope, "Verdanta", "registry").clear();
}

void makeHerdDatabase(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    // Each table has only Counter and Location columns.
    Database::createFromScript(path, "CREATE TABLE Calves ([Counter] INTEGER PRIMARY KEY, Location TEXT);\n"
                                     "CREATE TABLE Cows ([Counter] INTEGER PRIMARY KEY, Location TEXT);\n"
                                     "CREATE TABLE Bulls ([Counter] INTEGER PRIMARY KEY, Location TEXT);\n");
}

QString integrityCheckOf(const QString &path)
{
    QProcess sqlite;
    sqlite.start("sqlite3", {path, "PRAGMA integrity_check"});
    // Waits up to 30 seconds. A missing sqlite3, or one that hangs, gives this error text instead
    // of a result.
    if (!sqlite.waitForFinished(30000))
        return "sqlite3 did not run: " + sqlite.errorString();
    // Error output follows standard output, so a failed check shows both.
    return QString::fromUtf8(sqlite.readAllStandardOutput() + sqlite.readAllStandardError()).trimmed();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // An unreadable file leaves f closed, and readAll then gives empty bytes.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are paths relative to the folder, such as "maps/a.jpg". QMap keeps them sorted, so
        // two listings compare directly.
        files[QDir(folder).relativeFilePath(path)] = contents(path);
    }
    return files;
}

void write(const QString &path, const QByteArray &data)
{
    // absolutePath makes the parent folder of a relative path under the current folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}
