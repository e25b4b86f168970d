#include "TestFolder.h"
#include "TestRegistry.h"

#include "platform/Database.h"
#include "startup/Globals.h"

#include <QFile>
#include <QTest>

class DatabaseEngine : public QObject
{
    Q_OBJECT
private slots:
    void openRefusesWhatIsNoDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::addColumn<int>("number");
        QTest::newRow("missing file") << QByteArray() << false << 3024;
        QTest::newRow("text file") << QByteArray("these are not records, just words in a file\n").repeated(20) << true << 3343;
    }

    void openRefusesWhatIsNoDatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        QFETCH(int, number);
        TestFolder folder(false);
        const QString path = folder.file("other.kx2");
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        try {
            Database::open(path);
            QFAIL("the open succeeded");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), number);
        }
        // Nothing is made or changed on disk.
        QCOMPARE(QFile::exists(path), create);
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    void openOfALockedFileGives3050()
    {
        TestFolder folder(false);
        Database holder = Database::open(folder.databasePath());
        holder.execute("BEGIN EXCLUSIVE");
        holder.execute("INSERT INTO tblMap (MapName, [Image]) VALUES (?, ?)", {"North", "Map1.jpg"});
        try {
            Database::open(folder.databasePath());
            QFAIL("the open succeeded");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), 3050);
        }
        holder.execute("ROLLBACK");
        QVERIFY(Database::open(folder.databasePath()).isOpen());
    }

    void engineRefusals_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QVariantList>("first");
        QTest::addColumn<QVariantList>("second");
        QTest::addColumn<int>("number");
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
    }

    void engineRefusals()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        QFETCH(QVariantList, first);
        QFETCH(QVariantList, second);
        QFETCH(int, number);
        TestFolder folder;
        QVERIFY(DB.insert(table, fields, first) > 0);
        try {
            DB.insert(table, fields, second);
            QFAIL("the engine took the row");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), number);
        }
        QCOMPARE(DB.query("SELECT * FROM [" + table + "]").size(), 1);
    }

    void valuesKeepEveryCharacterCode()
    {
        TestFolder folder;
        QString all;
        for (int code = 0; code <= 255; ++code)
            all += QChar(code);
        DB.insert("tblRegistry", {"Section", "Key", "Value"}, {"Setting", "Codes", all});
        QCOMPARE(DB.first("SELECT [Value] FROM tblRegistry WHERE [Key] = ?", {"Codes"}).value("Value").toString(), all);
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestFolder folder;
        try {
            Transaction t(DB);
            DB.insert("tblMap", {"MapName", "Image"}, {"North", "Map1.jpg"});
            DB.insert("tblMap", {"MapName", "Image"}, {"North", "Map2.jpg"});
            t.commit();
        } catch (const EngineError &) {
        }
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 0);
    }
};

VERDANTA_TEST(DatabaseEngine)
#include "tst_database.moc"
