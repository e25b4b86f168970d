/*
 * Tests the Database layer beneath the data controls: which files open, which rows the engine
 * refuses and with which error number, how text is converted and compared, prepared statements and
 * transactions. Tests that take a plain TestFolder work through the global DB and DBPath. Those
 * built with TestFolder(false) instead open the folder's paths themselves, using Database::open
 * with a DatabaseKind. Refusals are checked by catching EngineError and comparing its number. Most
 * tests then query the table again to show the refused write left nothing behind.
 */
#include "TestFolder.h"
#include "TestRegistry.h"

#include "platform/Database.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Aborts the whole run if the file cannot be written, since every check after it would rest on a
// setup that never happened.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write a test file");
    f.write(content);
}

// Reads a file back whole, so its bytes can be compared before and after an open.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read a test file");
    return f.readAll();
}

} // namespace

class DatabaseEngine : public QObject
{
    Q_OBJECT
private slots:
    void openRefusesWhatIsNoDatabaseOfOurs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("create");
        QTest::addColumn<int>("number");
        // Each row gives the bytes to write or an SQL script to build from, whether a file exists
        // at all, and the expected error number. A missing file expects a different number from
        // files that exist but are not a database of this kind.
        QTest::newRow("missing file") << QByteArray() << QString() << false << 3024;
        QTest::newRow("text file") << QByteArray("these are not records, just words in a file\n").repeated(20)
                                   << QString() << true << 3343;
        QTest::newRow("empty file") << QByteArray() << QString() << true << 3343;
        // A real database built from a script, whose tables are not those of the main kind.
        QTest::newRow("another program's database")
            << QByteArray() << "CREATE TABLE Invoices (Number INTEGER, Total REAL);" << true << 3343;
    }

    void openRefusesWhatIsNoDatabaseOfOurs()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, script);
        QFETCH(bool, create);
        QFETCH(int, number);
        TestFolder folder(false);
        const QString path = folder.file("other.kx2");
        // Raw content is written only when no script is given; a script builds a real database
        // instead.
        if (create && script.isEmpty())
            writeFile(path, content);
        if (!script.isEmpty()) {
            Database::createFromScript(path, script);
            // The built file's bytes are captured so the check below can show the failed open left
            // them as they were.
            content = readFile(path);
        }
        try {
            Database::open(path, MainDatabaseKind);
            QFAIL("the open succeeded");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), number);
            // The message names the refused path in full.
            if (number == 3343)
                QCOMPARE(e.text(), "Unrecognized database format '" + path + "'.");
        }
        // Nothing is made or changed on disk.
        QCOMPARE(QFile::exists(path), create);
        if (create)
            QCOMPARE(readFile(path), content);
    }

    void openKnowsAnotherProgramsDatabaseByItsTables_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("opens");
        const QString table = "CREATE TABLE %1 ([Counter] INTEGER PRIMARY KEY, Location TEXT);\n";
        // Each script makes tables with the same two columns under the names given, and the kind
        // below asks for Calves, Cows and Bulls. Names match in any letter case and extra tables
        // are allowed, but a missing table, or a view carrying a table's name, is refused.
        QTest::newRow("all three tables") << table.arg("Calves") + table.arg("Cows") + table.arg("Bulls") << true;
        QTest::newRow("names in other letter case")
            << table.arg("CALVES") + table.arg("cows") + table.arg("Bulls") << true;
        QTest::newRow("and more tables")
            << table.arg("Calves") + table.arg("Cows") + table.arg("Bulls") + table.arg("Heifers") << true;
        QTest::newRow("without bulls") << table.arg("Calves") + table.arg("Cows") << false;
        QTest::newRow("a view named as a table")
            << table.arg("Calves") + table.arg("Cows") + "CREATE VIEW Bulls AS SELECT * FROM Cows;\n" << false;
        QTest::newRow("empty file") << QString() << false;
    }

    void openKnowsAnotherProgramsDatabaseByItsTables()
    {
        QFETCH(QString, script);
        QFETCH(bool, opens);
        TestFolder folder(false);
        const QString path = folder.file("Herd2024.kx1");
        if (script.isEmpty())
            writeFile(path, {});
        else
            Database::createFromScript(path, script);
        // A kind that names only the tables a file must have.
        const DatabaseKind herdRecords{.tables = {"Calves", "Cows", "Bulls"}};
        try {
            QVERIFY(Database::open(path, herdRecords).isOpen());
            // Reached only when the open succeeded, which the data row must expect.
            QVERIFY(opens);
        } catch (const EngineError &e) {
            QVERIFY2(!opens, qPrintable(e.text()));
            QCOMPARE(e.number(), 3343);
        }
    }

    void theMainDatabaseIsNoOtherProgramsDatabase()
    {
        TestFolder folder(false);
        QVERIFY(Database::open(folder.databasePath(), MainDatabaseKind).isOpen());
        try {
            // The main database lacks those three tables, so this kind refuses it with the same
            // number as any foreign file.
            Database::open(folder.databasePath(), {.tables = {"Calves", "Cows", "Bulls"}});
            QFAIL("the open succeeded");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), 3343);
        }
    }

    void openOfALockedFileGives3050()
    {
        TestFolder folder(false);
        Database holder = Database::open(folder.databasePath(), MainDatabaseKind);
        // An exclusive transaction holding a write keeps the file locked, so the second open below
        // throws.
        holder.execute("BEGIN EXCLUSIVE");
        holder.execute("INSERT INTO tblMap (MapName, [Image]) VALUES (?, ?)", {"North", "Map1.jpg"});
        try {
            Database::open(folder.databasePath(), MainDatabaseKind);
            QFAIL("the open succeeded");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), 3050);
        }
        // Once the lock is released the file opens again, and the rollback also leaves tblMap
        // empty.
        holder.execute("ROLLBACK");
        QVERIFY(Database::open(folder.databasePath(), MainDatabaseKind).isOpen());
    }

    // Another program (here Python's sqlite3) reads the file for a moment.
    void aWriteWaitsForABriefReadOfAnotherProgram()
    {
        TestFolder folder;
        QProcess reader;
        // The script opens a read transaction, prints once it holds it, sleeps, and then commits,
        // so the insert below runs while the read is still open.
        reader.start("/usr/bin/python3",
                     {"-c",
                      "import sqlite3, sys, time\n"
                      "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                      "c.execute('BEGIN')\n"
                      "c.execute('SELECT count(*) FROM tblMap').fetchall()\n"
                      "print('reading', flush=True)\n"
                      "time.sleep(1.5)\n"
                      "c.execute('COMMIT')\n",
                      folder.databasePath()});
        // Waits for the printed line, so the insert starts only after the other process is
        // reading.
        QVERIFY(reader.waitForReadyRead(10000));
        // The insert throws if the engine cannot write while the other process reads; the test
        // expects it to go through.
        DB.execute("INSERT INTO tblMap (MapName, [Image]) VALUES (?, ?)", {"North", "Map1.jpg"});
        QVERIFY(reader.waitForFinished(10000));
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
    }

    void engineRefusals_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QVariantList>("first");
        QTest::addColumn<QVariantList>("second");
        QTest::addColumn<int>("number");
        // Each row inserts an accepted first row, then a second row that must be refused with the
        // given number. The rows cover names already used in any letter case, names one character
        // longer than an accepted one, a missing picture, and values that are not whole numbers,
        // reals or dates in the stored form.
        QTest::newRow("duplicate map name")
            << "tblMap" << QStringList{"MapName", "Image"} << QVariantList{"North", "Map1.jpg"}
            << QVariantList{"North", "Map2.jpg"} << 3022;
        QTest::newRow("duplicate animal type")
            << "tblAnimal_Type" << QStringList{"Name", "Unit"} << QVariantList{"Cow", 1.0}
            << QVariantList{"Cow", 1.2} << 3022;
        QTest::newRow("map name of 26")
            << "tblMap" << QStringList{"MapName", "Image"} << QVariantList{QString(25, 'a'), "Map1.jpg"}
            << QVariantList{QString(26, 'b'), "Map2.jpg"} << 3163;
        QTest::newRow("pasture name of 11")
            << "tblPasture" << QStringList{"MapIndex", "BoxIndex", "BoxName", "BoxColor", "BoxFontSize", "X1", "Y1", "X2", "Y2"}
            << QVariantList{1, 0, QString(10, 'p'), 255, 12, 0, 0, 10, 10}
            << QVariantList{1, 1, QString(11, 'p'), 255, 12, 20, 20, 30, 30} << 3163;
        QTest::newRow("map without picture")
            << "tblMap" << QStringList{"MapName", "Image"} << QVariantList{"North", "Map1.jpg"}
            << QVariantList{"South", QVariant()} << 3314;
        QTest::newRow("map name in other letter case")
            << "tblMap" << QStringList{"MapName", "Image"} << QVariantList{"North", "Map1.jpg"}
            << QVariantList{"north", "Map2.jpg"} << 3022;
        QTest::newRow("animal type in other letter case")
            << "tblAnimal_Type" << QStringList{"Name", "Unit"} << QVariantList{"Cow", 1.0}
            << QVariantList{"COW", 1.2} << 3022;
        QTest::newRow("setting in other letter case")
            << "tblRegistry" << QStringList{"Section", "Key", "Value"} << QVariantList{"Setting", "Unit", "Acre"}
            << QVariantList{"setting", "UNIT", "Hect"} << 3022;
        // Fields and an accepted first row for a batch moved into a pasture; its null DateOut
        // marks the batch as still open.
        const QStringList batch{"PastureIndex", "AnimalTypeIndex", "Count", "DateIn", "DateOut"};
        const QVariantList openBatch{1, 1, 12, "2026-04-01 08:30:00", QVariant()};
        QTest::newRow("letters in a whole number")
            << "tblMovement" << batch << openBatch << QVariantList{1, 1, "12a", "2026-04-01 08:30:00", QVariant()}
            << 3421;
        QTest::newRow("fraction in a whole number")
            << "tblMovement" << batch << openBatch << QVariantList{1, 1, 2.5, "2026-04-01 08:30:00", QVariant()}
            << 3421;
        QTest::newRow("not a date")
            << "tblMovement" << batch << openBatch << QVariantList{1, 1, 12, "not a date", QVariant()} << 3421;
        // The text has the right shape but the day does not exist, so it is refused like any other
        // non-date.
        QTest::newRow("30 February")
            << "tblMovement" << batch << openBatch << QVariantList{1, 1, 12, "2026-02-30 00:00:00", QVariant()}
            << 3421;
        // A date must carry its time part, in the form year-month-day hours:minutes:seconds.
        QTest::newRow("date without its time")
            << "tblMovement" << batch << openBatch << QVariantList{1, 1, 12, "2026-04-01 08:30:00", "2026-04-02"}
            << 3421;
        QTest::newRow("date as the program writes no other")
            << "tblMovement" << batch << openBatch
            << QVariantList{1, 1, 12, "2026-04-01 08:30:00", "04/02/2026 08:30:00"} << 3421;
        QTest::newRow("letters in a factor")
            << "tblAnimal_Type" << QStringList{"Name", "Unit"} << QVariantList{"Cow", 1.0}
            << QVariantList{"Calf", "half"} << 3421;
        QTest::newRow("letters in a latitude")
            << "tblObject" << QStringList{"PastureIndex", "ObjectType", "Name", "Location", "DateIn", "Lat"}
            << QVariantList{1, "Water", "Trough", "corner", "2026-04-01 00:00:00", 49}
            << QVariantList{1, "Water", "Tank", "corner", "2026-04-01 00:00:00", "49 N"} << 3421;
        QTest::newRow("observation on no date")
            << "tblObservation" << QStringList{"PastureIndex", "Date", "Type"}
            << QVariantList{1, "2026-04-01 00:00:00", "Grass height"} << QVariantList{1, "yesterday", "Grass height"}
            << 3421;
        QTest::newRow("activity on no date")
            << "tblObject_Activities" << QStringList{"ObjectIndex", "Date", "Note"}
            << QVariantList{1, "2026-04-01 00:00:00", "Cleaned"} << QVariantList{1, "2026-13-01 00:00:00", "Cleaned"}
            << 3421;
    }

    void engineRefusals()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        QFETCH(QVariantList, first);
        QFETCH(QVariantList, second);
        QFETCH(int, number);
        TestFolder folder;
        // Inserting the first row returns a positive key.
        QVERIFY(DB.insert(table, fields, first) > 0);
        try {
            DB.insert(table, fields, second);
            QFAIL("the engine took the row");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), number);
            if (number == 3421)
                QVERIFY2(e.text().startsWith("Data type conversion error."), qPrintable(e.text()));
        }
        // Exactly the first row remains, so the refusal wrote nothing.
        QCOMPARE(DB.query("SELECT * FROM [" + table + "]").size(), 1);
    }

    // Each value goes in once through a plain call and once through a statement prepared once.
    void textThatConvertsIsStoredConverted_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("prepared");
        const auto both = [](const char *name, const char *table, const char *field, const QVariant &value,
                             const char *storedType, const QVariant &stored) {
            for (const bool prepared : {false, true})
                QTest::addRow("%s%s", name, prepared ? ", prepared" : "")
                    << table << field << value << storedType << stored << prepared;
        };
        // Each call adds a plain and a prepared row. Text holding a valid number is stored as that
        // number, so "12" becomes integer 12 and "2" in a real field becomes 2.0. A whole real
        // 12.0 goes into a whole-number field as integer 12. Dates stay text, and an empty value
        // stays null.
        both("whole number", "tblMovement", "Count", QVariant("12"), "integer", QVariant(12));
        both("whole number from a whole real", "tblMovement", "Count", QVariant(12.0), "integer", QVariant(12));
        both("real", "tblAnimal_Type", "Unit", QVariant("1.5"), "real", QVariant(1.5));
        both("real from a whole number", "tblAnimal_Type", "Unit", QVariant("2"), "real", QVariant(2.0));
        both("date and time", "tblMovement", "DateIn", QVariant("2024-02-29 23:59:59"), "text",
             QVariant("2024-02-29 23:59:59"));
        both("open batch", "tblMovement", "DateOut", QVariant(), "null", QVariant());
    }

    void textThatConvertsIsStoredConverted()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, storedType);
        QFETCH(QVariant, stored);
        QFETCH(bool, prepared);
        TestFolder folder;
        // A minimal valid row for the table, into which the field under test is then placed.
        QVariantMap row = table == "tblAnimal_Type"
                              ? QVariantMap{{"Name", "Cow"}, {"Unit", 1.0}}
                              : QVariantMap{{"PastureIndex", 1}, {"AnimalTypeIndex", 1}, {"Count", 10},
                                            {"DateIn", "2026-04-01 08:30:00"}};
        row[field] = value;
        // typeof reports the storage type actually kept, which an equal-looking value alone would
        // not show.
        const QString read = "SELECT typeof([" + field + "]) AS type, [" + field + "] AS value FROM " + table;
        Row got;
        if (prepared) {
            // Builds one ? placeholder per key. QVariantMap keeps its keys sorted, so keys() and
            // values() line up.
            Statement add = DB.prepare("INSERT INTO " + table + " ([" + row.keys().join("], [") + "]) VALUES ("
                                       + QStringList(QList<QString>(row.size(), "?")).join(", ") + ")");
            QCOMPARE(add.execute(row.values()), 1);
            got = DB.prepare(read).query().value(0);
        } else {
            DB.insert(table, row.keys(), row.values());
            got = DB.first(read);
        }
        QCOMPARE(got.value("type").toString(), storedType);
        if (stored.isNull())
            QVERIFY(got.isNull("value"));
        else
            QCOMPARE(got.value("value"), stored);
    }

    void aPreparedStatementRunsAgainWithNewValues()
    {
        TestFolder folder;
        // Both statements are prepared once and then run several times with new arguments.
        Statement add = DB.prepare("INSERT INTO tblAnimal_Type (Name, Unit) VALUES (?, ?)");
        Statement atLeast = DB.prepare("SELECT Name, Unit FROM tblAnimal_Type WHERE Unit >= ? ORDER BY Unit");
        QCOMPARE(add.execute({"Cow", 1.0}), 1);
        QCOMPARE(add.execute({"Calf", 0.5}), 1);
        // At 0.75 only Cow qualifies; at 0 both do, ordered by Unit, so Calf comes first.
        QCOMPARE(atLeast.query({0.75}).size(), 1);
        const Rows both = atLeast.query({0});
        QCOMPARE(both.size(), 2);
        QCOMPARE(both[0].value("Name"), QVariant("Calf"));
        QCOMPARE(both[0].value("Unit"), QVariant(0.5));
        QCOMPARE(both[1].value("Name"), QVariant("Cow"));
        try {
            // "cow" clashes with Cow in another letter case. The refused run must leave the
            // statement usable, as the next execute shows.
            add.execute({"cow", 2.0});
            QFAIL("the engine took a second cow");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), 3022);
        }
        QCOMPARE(add.execute({"Bull", 1.5}), 1);
        QCOMPARE(atLeast.query({0}).size(), 3);
    }

    void textComparesWithoutLetterCase_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::newRow("as stored") << "East Hill";
        QTest::newRow("small letters") << "east hill";
        QTest::newRow("capitals") << "EAST HILL";
    }

    void textComparesWithoutLetterCase()
    {
        QFETCH(QString, asked);
        TestFolder folder;
        DB.insert("tblPasture", {"MapIndex", "BoxIndex", "BoxName", "BoxColor", "BoxFontSize", "X1", "Y1", "X2", "Y2"},
                  {1, 0, "East Hill", 255, 12, 0, 0, 10, 10});
        DB.insert("tblObservation", {"PastureIndex", "Date", "Type"}, {1, "2026-04-01 00:00:00", "East Hill"});
        // The parameter may stand on either side of the comparison, and matching ignores letter
        // case in SELECT and UPDATE alike.
        QCOMPARE(DB.query("SELECT * FROM tblPasture WHERE BoxName = ?", {asked}).size(), 1);
        QCOMPARE(DB.query("SELECT * FROM tblObservation WHERE ? = [Type]", {asked}).size(), 1);
        QCOMPARE(DB.execute("UPDATE tblObservation SET [Type] = ? WHERE [Type] = ?", {"West Hill", asked}), 1);
    }

    // The engine's own NOCASE folds only A to Z; the names it keeps unique are
    // refused in any letter case of any script all the same, and the file
    // stays one that the sqlite3 command line checks.
    void uniqueNamesAreRefusedInAnyLetterCase_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("map, ASCII") << "tblMap" << "north" << "NORTH";
        QTest::newRow("map, Polish") << "tblMap" << "Łąka" << "ŁĄKA";
        QTest::newRow("map, Cyrillic") << "tblMap" << "Пастбище" << "пастбище";
        QTest::newRow("map, Greek") << "tblMap" << "Λιβάδι" << "ΛΙΒΆΔΙ";
        QTest::newRow("animal type, Polish") << "tblAnimal_Type" << "Jałówka" << "JAŁÓWKA";
        QTest::newRow("animal type, Greek") << "tblAnimal_Type" << "ΒΌΔΙ" << "βόδι";
    }

    void uniqueNamesAreRefusedInAnyLetterCase()
    {
        QFETCH(QString, table);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        TestFolder folder;
        const bool maps = table == "tblMap";
        const QStringList fields = maps ? QStringList{"MapName", "Image"} : QStringList{"Name", "Unit"};
        const QVariant other = maps ? QVariant("Map1.jpg") : QVariant(1.0);
        const qint64 first = DB.insert(table, fields, {stored, other});
        // A second row, "Spare", gives the rename below a target other than the stored name.
        const qint64 second = DB.insert(table, fields, {"Spare", other});
        int refused = 0;
        try {
            // Inserting the other-case spelling must be refused with 3022. If no error came,
            // refused stays 0 and the comparison fails.
            DB.insert(table, fields, {typed, other});
        } catch (const EngineError &e) {
            refused = e.number();
        }
        QCOMPARE(refused, 3022);
        refused = 0;
        try {
            // Renaming the other row to that spelling is refused the same way.
            DB.update(table, {fields[0]}, {typed}, second);
        } catch (const EngineError &e) {
            refused = e.number();
        }
        QCOMPARE(refused, 3022);
        // A row may take its own name in other letters.
        DB.update(table, {fields[0]}, {typed}, first);
        // Counts rows whose name folds to the same text as the stored one; exactly one must
        // remain.
        QCOMPARE(DB.query("SELECT * FROM [" + table + "] WHERE casefold([" + fields[0] + "]) = casefold(?)", {stored})
                     .size(),
                 1);
        // A pair that an earlier build let in, where the engine's own NOCASE
        // tells the two apart, stays changeable: a row written back with its
        // own name is no duplicate.
        if (!DB.first("SELECT ? = ? COLLATE NOCASE", {stored, typed}).value(0).toBool()) {
            const QString earlier = maps ? "INSERT INTO tblMap (MapName, [Image]) VALUES (?, 'Map2.jpg')"
                                         : "INSERT INTO tblAnimal_Type (Name, Unit) VALUES (?, 2.0)";
            DB.execute(earlier, {stored});
            DB.update(table, fields, {typed, other}, first);
        }
        // "ok" is what the integrity check returns for a sound file.
        QCOMPARE(integrityCheckOf(DBPath), QString("ok"));
    }

    void namesSortWithoutLetterCase()
    {
        TestFolder folder;
        for (const QString &name : {"calf", "Bull", "cow", "Heifer"})
            DB.insert("tblAnimal_Type", {"Name", "Unit"}, {name, 1.0});
        QStringList sorted;
        for (const Row &row : DB.query("SELECT Name FROM tblAnimal_Type ORDER BY Name"))
            sorted << row.value("Name").toString();
        // The order ignores letter case, whereas a plain byte sort would put Bull and Heifer
        // before calf and cow.
        QCOMPARE(sorted, (QStringList{"Bull", "calf", "cow", "Heifer"}));
    }

    void settingsAreFoundInAnyLetterCase()
    {
        TestFolder folder;
        SaveDBSetting("Setting", "Unit", "Hect");
        // Settings are found in any letter case, and saving under another case replaces the single
        // row instead of adding a second.
        QCOMPARE(GetDBSetting("setting", "unit"), QString("Hect"));
        SaveDBSetting("SETTING", "UNIT", "Acre");
        QCOMPARE(DB.query("SELECT * FROM tblRegistry").size(), 1);
        QCOMPARE(GetDBSetting("Setting", "Unit"), QString("Acre"));
    }

    void valuesKeepEveryCharacterCode()
    {
        TestFolder folder;
        QString all;
        // Every code from 0 to 255 goes in, the zero character included, and all must survive the
        // round trip unchanged.
        for (int code = 0; code <= 255; ++code)
            all += QChar(code);
        DB.insert("tblRegistry", {"Section", "Key", "Value"}, {"Setting", "Codes", all});
        QCOMPARE(DB.first("SELECT [Value] FROM tblRegistry WHERE [Key] = ?", {"Codes"}).value("Value").toString(), all);
    }

    // A misspelt field name must not read as an empty field, with a row or without.
    void aFieldTheQueryDoesNotNameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("a row") << "Cow" << true;
        QTest::newRow("no row") << "Bull" << false;
    }

    void aFieldTheQueryDoesNotNameIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        TestFolder folder;
        DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
        const Row row = DB.first("SELECT Name, Unit FROM tblAnimal_Type WHERE Name = ?", {name});
        // With a match, both selected fields are present. Without one, the row is empty and a
        // selected field reads as null.
        QCOMPARE(row.count(), found ? 2 : 0);
        QCOMPARE(row.value("unit"), found ? QVariant(1.0) : QVariant());
        try {
            row.value("Units");
            QFAIL("a field the query does not name was read");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), 3265);
            QCOMPARE(e.text(), QString("Item not found in this collection. (Units)"));
        }
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestFolder folder;
        try {
            // The second North clashes with the first, so the insert throws before commit. Leaving
            // the block unwinds the Transaction uncommitted, and the first insert is rolled back
            // with it.
            Transaction t(DB);
            DB.insert("tblMap", {"MapName", "Image"}, {"North", "Map1.jpg"});
            DB.insert("tblMap", {"MapName", "Image"}, {"North", "Map2.jpg"});
            t.commit();
        } catch (const EngineError &) {
        }
        // Neither map was kept.
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 0);
    }
};

VERDANTA_TEST(DatabaseEngine)
#include "tst_database.moc"
