#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: the delivered database, the example
// installation configuration and an empty maps folder. The program's globals
// (DB, DBPath, ScrambleKey) point at it while it lives.
class TestFolder
{
public:
    // under: the folder that holds the program folder, the system's temporary folder when empty.
    explicit TestFolder(bool openDatabase = true, const QString &under = QString());
    ~TestFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const;
    QString databasePath() const { return file("selworth.kx2"); }

    // Writes a value of the installation configuration, as typed after its "=".
    void setConfig(const QString &key, const QString &value);
    // Makes a picture file of the given size in pixels; gives its path.
    QString makePicture(const QString &relative, int widthPx, int heightPx, const char *format = "JPG") const;

private:
    QTemporaryDir m_dir;
};

// Writes "Section/Key" of an installation configuration file as the line
// "Key=value" in its section, in place of the key's line when there is one.
void setConfigLine(const QString &path, const QString &key, const QString &value);

// A file's bytes; empty when it cannot be read.
QByteArray contents(const QString &path);
// Every file below a folder, hidden ones included, byte for byte, by its path relative to the folder.
QMap<QString, QByteArray> filesBelow(const QString &folder);
// Writes the bytes into a file, making its folder when missing.
void write(const QString &path, const QByteArray &data);

// Makes a herd-records database with the three tables this program reads.
void makeHerdDatabase(const QString &path);

// What the standard sqlite3 command line answers to PRAGMA integrity_check on
// a database file ("ok" for a sound one), its error output after it.
QString integrityCheckOf(const QString &path);

// Empties the per-user and machine-wide settings.
void clearSettings();
