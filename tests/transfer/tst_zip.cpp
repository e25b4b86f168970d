#include "MainWindowFixture.h"
#include "ModalBoxes.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/ZipArchive.h"
#include "startup/Globals.h"
#include "transfer/ZipProcedures.h"

#include <QFile>
#include <QTest>

namespace {

QStringList entriesOf(const QString &archive)
{
    QStringList names;
    ZipArchive::safeEntryNames(archive, names);
    return names;
}

std::vector<QString> listOf(const QStringList &names, size_t places)
{
    std::vector<QString> list(places);
    for (int i = 0; i < names.size(); ++i)
        list[size_t(i)] = names[i];
    return list;
}

}

class ZipAndUnzip : public QObject
{
    Q_OBJECT
private slots:
    void backupListPacksFourEntriesThreeUnderMaps()
    {
        MainWindowFixture f;
        for (const char *name : {"North", "South", "East"})
            f.addMap(name);
        frmMain *w = f.open();
        const QString archive = f.file("farm.zip");
        QStringList names{"selworth.kx2"};
        for (const Row &row : DB.query("SELECT * FROM tblMap"))
            names << "maps/" + row.value("Image").toString();
        ModalBoxes boxes;
        w->zipComponent()->ZipFile(archive, listOf(names, 10));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(entriesOf(archive), names);
        QVERIFY(DB.isOpen());
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 3);
        QVERIFY(!w->zipComponent()->overwrite());
    }

    void overwriteCycleReplacesTheFiles()
    {
        MainWindowFixture f;
        f.addMap("North");
        frmMain *w = f.open();
        const QString picture = "maps/" + DB.first("SELECT [Image] FROM tblMap").value(0).toString();
        const QString archive = f.file("farm.zip");
        w->zipComponent()->ZipFile(archive, listOf({"selworth.kx2", picture}, 3));
        const QByteArray packed = contents(f.file(picture));
        f.makePicture(picture, 20, 10);
        DB.execute("DELETE FROM tblMap");
        QVERIFY(contents(f.file(picture)) != packed);

        ModalBoxes boxes;
        w->zipComponent()->UnZipFile(archive);
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(contents(f.file(picture)), packed);
        QCOMPARE(DB.query("SELECT * FROM tblMap").size(), 1);
        QVERIFY(!w->zipComponent()->overwrite());
    }

    void failedZipLeavesTheDatabaseOpenAndNoOldArchive()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        const QString archive = f.file("farm.zip");
        QFile old(archive);
        old.open(QIODevice::WriteOnly);
        old.write("an old archive");
        old.close();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w->zipComponent()->ZipFile(archive, listOf({"selworth.kx2", "maps/missing.jpg"}, 3));
        QCOMPARE(boxes.texts(), QStringList{QString("Error %1 in zipping files.\r\rZip was NOT successful.")
                                                .arg(ZipArchive::MissingFile)});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        QVERIFY(!QFile::exists(archive));
        QCOMPARE(DB.query("SELECT * FROM tblRegistry WHERE [Key] = 'ShowBoxes'").size(), 1);
    }

    void badFileListsAreErrorsOfZipFile_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("message");
        QTest::newRow("first place empty") << QStringList{} << 3
                                           << "Invalid procedure call or argument [5] in ZipFile() in modSubs.";
        QTest::newRow("no empty place") << QStringList{"selworth.kx2", "maps/a.jpg"} << 2
                                        << "Subscript out of range [9] in ZipFile() in modSubs.";
    }

    void badFileListsAreErrorsOfZipFile()
    {
        QFETCH(QStringList, names);
        QFETCH(int, places);
        QFETCH(QString, message);
        MainWindowFixture f;
        frmMain *w = f.open();
        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok);
        w->zipComponent()->ZipFile(f.file("farm.zip"), listOf(names, size_t(places)));
        QCOMPARE(boxes.texts(), QStringList{message});
        QVERIFY(!QFile::exists(f.file("farm.zip")));
        QVERIFY(DB.isOpen());
    }

    void helpUnzipOutcomes_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty archive: done without a message") << QStringList{} << QString();
        QTest::newRow("entry climbing out") << QStringList{"../x"}
                                            << QString("Error [%1] unzipping file.").arg(ZipArchive::UnsafeEntry);
        QTest::newRow("absolute entry") << QStringList{"/etc/x"}
                                        << QString("Error [%1] unzipping file.").arg(ZipArchive::UnsafeEntry);
        QTest::newRow("movie") << QStringList{"getmap.swf"} << QString();
    }

    void helpUnzipOutcomes()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, message);
        MainWindowFixture f;
        frmMain *w = f.open();
        const QString archive = f.file("help.zip");
        writeArchive(archive, entries);
        ModalBoxes boxes;
        if (!message.isEmpty())
            boxes.press(QMessageBox::Ok);
        w->zipComponent()->UnZipFile2(archive);
        QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(!QFile::exists(f.file("x")));
        QVERIFY(!QFile::exists(f.file("help/x")));
        if (entries == QStringList{"getmap.swf"})
            QCOMPARE(contents(f.file("help/getmap.swf")), QByteArray("getmap.swf"));
    }

private:
    // An archive whose entries hold their own names, written byte by byte so
    // that names no zip tool would write can be tested.
    static void writeArchive(const QString &archive, const QStringList &entries)
    {
        QByteArray local, central;
        for (const QString &name : entries) {
            const QByteArray n = name.toUtf8();
            const quint32 crc = crc32Of(n);
            auto le16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
            auto le32 = [&](QByteArray &b, quint32 v) { le16(b, quint16(v & 0xffff)); le16(b, quint16(v >> 16)); };
            const quint32 offset = quint32(local.size());
            le32(local, 0x04034b50); le16(local, 20); le16(local, 0); le16(local, 0); le16(local, 0); le16(local, 0);
            le32(local, crc); le32(local, quint32(n.size())); le32(local, quint32(n.size()));
            le16(local, quint16(n.size())); le16(local, 0); local += n; local += n;
            le32(central, 0x02014b50); le16(central, 20); le16(central, 20); le16(central, 0); le16(central, 0);
            le16(central, 0); le16(central, 0); le32(central, crc); le32(central, quint32(n.size()));
            le32(central, quint32(n.size())); le16(central, quint16(n.size())); le16(central, 0); le16(central, 0);
            le16(central, 0); le16(central, 0); le32(central, 0); le32(central, offset); central += n;
        }
        QByteArray end;
        auto le16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
        auto le32 = [&](QByteArray &b, quint32 v) { le16(b, quint16(v & 0xffff)); le16(b, quint16(v >> 16)); };
        le32(end, 0x06054b50); le16(end, 0); le16(end, 0); le16(end, quint16(entries.size()));
        le16(end, quint16(entries.size())); le32(end, quint32(central.size())); le32(end, quint32(local.size()));
        le16(end, 0);
        QFile f(archive);
        f.open(QIODevice::WriteOnly);
        f.write(local + central + end);
    }

    static quint32 crc32Of(const QByteArray &data)
    {
        quint32 crc = 0xffffffffu;
        for (char c : data) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }
};

VERDANTA_TEST(ZipAndUnzip)
#include "tst_zip.moc"
