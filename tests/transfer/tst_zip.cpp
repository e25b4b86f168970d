/*
 * Tests packing and unpacking archives, both through the main window's zip component and directly
 * through ZipArchive. The component tests build a list of names padded with empty places, call
 * ZipFile, UnZipFile or UnZipFile2, and check the message boxes caught by ModalBoxes, the
 * archive's entries and the database state. Helpers read compression methods straight from the
 * central directory, build archives with the program's own zip, or write stored entries byte by
 * byte so that names no zip tool would produce can be tried. Hostile archives are unpacked onto a
 * small mounted disk, and the test checks that its free space and files are unchanged.
 */
#include "MainWindowFixture.h"
#include "HostileArchives.h"
#include "ModalBoxes.h"
#include "SmallDisk.h"
#include "TestRegistry.h"

#include "mainwindow/frmMain.h"
#include "platform/ZipArchive.h"
#include "startup/Globals.h"
#include "transfer/ZipProcedures.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns names in the order safeEntryNames gives them; the tests compare this list, in order,
// with the names handed to ZipFile.
QStringList entriesOf(const QString &archive)
{
    QStringList names;
    ZipArchive::safeEntryNames(archive, names);
    return names;
}

// Builds a vector of `places` strings, copying the names to the front and leaving the rest empty:
// two names with three places gives {a, b, ""}.
std::vector<QString> listOf(const QStringList &names, size_t places)
{
    std::vector<QString> list(places);
    for (int i = 0; i < names.size(); ++i)
        list[size_t(i)] = names[i];
    return list;
}

// The compression method of each entry, by name, as the archive's central directory gives it.
QMap<QString, int> methodsOf(const QString &archive)
{
    // Follows the ZIP layout. The end-of-central-directory record holds the entry count at +10 and
    // the central directory offset at +16. Each central header holds the method at +10, the name,
    // extra and comment lengths at +28, +30 and +32, and the name itself at +46. For example, a
    // 12-byte name with no extra field or comment moves `at` on by 58 bytes. With no end record
    // the map is empty.
    const QByteArray bytes = contents(archive);
    auto le16 = [&bytes](qsizetype at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
    auto le32 = [&](qsizetype at) { return qsizetype(le16(at)) | qsizetype(le16(at + 2)) << 16; };
    // Searched from the back so that the record closing the file is found, not a matching byte run
    // earlier in the data.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    QMap<QString, int> methods;
    if (end < 0)
        return methods;
    qsizetype at = le32(end + 16);
    for (int entry = 0; entry < le16(end + 10); ++entry) {
        const int nameLength = le16(at + 28);
        methods.insert(QString::fromUtf8(bytes.mid(at + 46, nameLength)), le16(at + 10));
        at += 46 + nameLength + le16(at + 30) + le16(at + 32);
    }
    return methods;
}

// An archive made by the program's own zip of the files, each deflated.
QByteArray archiveOf(const QMap<QString, QByteArray> &files)
{
    // Inputs go under in/, so entry names are the map keys relative to that folder. The bytes are
    // read out before `work` is removed at scope end.
    QTemporaryDir work;
    for (auto it = files.begin(); it != files.end(); ++it)
        write(work.filePath("in/" + it.key()), it.value());
    ZipArchive::zip(work.filePath("made.zip"), work.filePath("in"), files.keys());
    return contents(work.filePath("made.zip"));
}

// ZIP method numbers, as methodsOf reads them: 0 for stored, 8 for deflate.
constexpr int Stored = 0;
constexpr int Deflated = 8;

}

class ZipAndUnzip : public QObject
{
    Q_OBJECT
private slots:
    // Four names padded to ten places leave six empty ones. The test expects no box, the entries
    // in the same order as the names, the database still open with its three maps, and the
    // overwrite flag cleared afterwards.
    void backupListPacksFourEntriesThreeUnderMaps()
    {
        MainWindowFixture f;
        for (const char *name : {"North", "South", "East"})
            f.addMap(name);
        frmMain *w = f.open();
        const QString archive = f.file("farm.zip");
        QStringList names{"selworth.kx2"};
        // Each map's picture is packed under maps/ by the name in its Image column.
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

    // Pictures compressed already (JPEG, GIF, whatever the case of their
    // suffix) are stored as they are, the database and other pictures
    // deflated; unpacking reads both back byte for byte.
    void compressedPicturesAreStoredAndEverythingUnpacksWhole()
    {
        MainWindowFixture f;
        frmMain *w = f.open();
        const QStringList pictures{"maps/Map1.jpg", "maps/Map2.JPEG", "maps/Map3.gif", "maps/Map4.bmp"};
        f.makePicture(pictures[0], 40, 30);
        f.makePicture(pictures[1], 40, 30);
        // Qt writes no GIF: one white pixel.
        write(f.file(pictures[2]), QByteArray::fromHex("4749463839610100010080000000000000ffffff21f90401000000002c00000000"
                                                       "010001000002024401003b"));
        f.makePicture(pictures[3], 40, 30, "BMP");
        QMap<QString, QByteArray> packed;
        for (const QString &picture : pictures)
            packed.insert(picture, contents(f.file(picture)));
        const QStringList names = QStringList{"selworth.kx2"} + pictures;
        const QString archive = f.file("farm.zip");
        ModalBoxes boxes;
        // Five names in six places leave one empty place after the list.
        w->zipComponent()->ZipFile(archive, listOf(names, 6));
        QCOMPARE(boxes.texts(), QStringList());
        // Suffix case does not change the choice: .JPEG is stored like .jpg, while the .bmp
        // picture is deflated like the database.
        QCOMPARE(methodsOf(archive), (QMap<QString, int>{{"selworth.kx2", Deflated}, {"maps/Map1.jpg", Stored},
                                                         {"maps/Map2.JPEG", Stored}, {"maps/Map3.gif", Stored},
                                                         {"maps/Map4.bmp", Deflated}}));

        QTemporaryDir unpacked;
        QCOMPARE(ZipArchive::unzip(archive, unpacked.path(), false), ZipArchive::Success);
        for (const QString &picture : pictures)
            QVERIFY2(contents(unpacked.filePath(picture)) == packed.value(picture), qPrintable(picture));
        // The database is packed as one consistent copy read through the engine.
        const Database db = Database::open(unpacked.filePath("selworth.kx2"), MainDatabaseKind);
        QCOMPARE(db.first("PRAGMA integrity_check").value(0).toString(), QString("ok"));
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
        // A picture of a different size changes the bytes, which the next check confirms. Without
        // that, the comparison after unpacking would prove nothing.
        f.makePicture(picture, 20, 10);
        DB.execute("DELETE FROM tblMap");
        QVERIFY(contents(f.file(picture)) != packed);

        ModalBoxes boxes;
        // Restoring the deleted tblMap row as well as the picture shows that unpacking replaced
        // the database file itself, without asking through any box.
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
        // Answers the one warning box the failed zip is expected to show.
        boxes.press(QMessageBox::Ok);
        w->zipComponent()->ZipFile(archive, listOf({"selworth.kx2", "maps/missing.jpg"}, 3));
        QCOMPARE(boxes.texts(), QStringList{QString("Error %1 in zipping files.\r\rZip was NOT successful.")
                                                .arg(ZipArchive::MissingFile)});
        QCOMPARE(boxes.icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
        // The old archive is removed, and no partial new one is left in its place.
        QVERIFY(!QFile::exists(archive));
        // A query that succeeds on tblRegistry shows the database was reopened after the failure.
        QCOMPARE(DB.query("SELECT * FROM tblRegistry WHERE [Key] = 'ShowBoxes'").size(), 1);
    }

    void badFileListsAreErrorsOfZipFile_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("message");
        // Empty names in three places puts an empty string in the first place.
        QTest::newRow("first place empty") << QStringList{} << 3
                                           << "Invalid procedure call or argument [5] in ZipFile() in modSubs.";
        // Two names in exactly two places leave no empty place after the list.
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
        // Neither bad list produces an archive, and the database stays open.
        QVERIFY(!QFile::exists(f.file("farm.zip")));
        QVERIFY(DB.isOpen());
    }

    void helpUnzipOutcomes_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("message");
        // writeArchive with no names writes only the end record, an archive with no entries.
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
        // A button is pressed only for rows that expect a box.
        if (!message.isEmpty())
            boxes.press(QMessageBox::Ok);
        w->zipComponent()->UnZipFile2(archive);
        QCOMPARE(boxes.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Whatever the message, no entry named x may land in the folder or in help/.
        QVERIFY(!QFile::exists(f.file("x")));
        QVERIFY(!QFile::exists(f.file("help/x")));
        // writeArchive stores each entry's name as its content, so the movie must arrive under
        // help/ holding its own name.
        if (entries == QStringList{"getmap.swf"})
            QCOMPARE(contents(f.file("help/getmap.swf")), QByteArray("getmap.swf"));
    }

    // Archives no real one is, on a disk of 8 MiB: nothing written, the room as before.
    void hostileArchivesWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<int>("result");
        // One MiB of zeros, which deflate shrinks to a small fraction of its size.
        const QByteArray zeros(1 << 20, '\0');
        QTest::newRow("declaring more than deflate can make")
            << withDeclaredSize(archiveOf({{"movie01.swf", zeros}}), "movie01.swf", 1u << 30) << ZipArchive::Implausible;
        QTest::newRow("unpacking past its declared size")
            << withDeclaredSize(archiveOf({{"movie01.swf", QByteArray(6 << 20, '\0')}}), "movie01.swf", 4096)
            << ZipArchive::Implausible;
        // Twelve MiB in one entry cannot fit on the 8 MiB disk.
        QTest::newRow("more than the disk holds")
            << archiveOf({{"movie01.swf", QByteArray(12 << 20, '\0')}}) << ZipArchive::NoRoom;
        // Each 3 MiB entry fits alone, but together they make 9 MiB against 8 MiB. NoRoom here
        // means the sizes are summed before anything is written.
        QTest::newRow("more than the disk holds, all together")
            << archiveOf({{"a.swf", QByteArray(3 << 20, '\0')}, {"b.swf", QByteArray(3 << 20, '\0')},
                          {"c.swf", QByteArray(3 << 20, '\0')}})
            << ZipArchive::NoRoom;
    }

    void hostileArchivesWriteNothing()
    {
        QFETCH(QByteArray, archive);
        QFETCH(int, result);
        SmallDisk disk(8 << 20);
        QVERIFY2(disk.mounted(), "a small file system could not be mounted");
        QTemporaryDir work;
        write(work.filePath("hostile.zip"), archive);
        // Free space is taken after mounting, so an equal reading afterwards shows that no bytes,
        // temporary ones included, stayed on the disk.
        const qint64 free = disk.freeBytes();
        QCOMPARE(ZipArchive::unzip(work.filePath("hostile.zip"), disk.path(), false), result);
        QCOMPARE(disk.freeBytes(), free);
        QCOMPARE(filesBelow(disk.path()), (QMap<QString, QByteArray>{}));
    }

    // Part files that an unpack killed midway left, in the folder and below it.
    void thePartsAKilledUnpackLeftAreRemovedByTheNext()
    {
        QTemporaryDir help;
        // Hidden files with a .part suffix, one in the folder and one in a subfolder, stand for
        // what an interrupted unpack left.
        write(help.filePath(".movie01.swf.part"), QByteArray(4096, 'x'));
        write(help.filePath("guide/.vdguide.pdf.part"), "half a guide");
        write(help.filePath("getmap.swf"), "kept");
        QTemporaryDir work;
        write(work.filePath("help.zip"), archiveOf({{"move.swf", "a movie"}}));
        QCOMPARE(ZipArchive::unzip(work.filePath("help.zip"), help.path(), false), ZipArchive::Success);
        // Both part files are gone, while the unrelated getmap.swf and the newly unpacked entry
        // remain.
        QCOMPARE(filesBelow(help.path()),
                 (QMap<QString, QByteArray>{{"getmap.swf", "kept"}, {"move.swf", "a movie"}}));
    }

private:
    // An archive whose entries hold their own names, written byte by byte so
    // that names no zip tool would write can be tested.
    static void writeArchive(const QString &archive, const QStringList &entries)
    {
        // Each entry is stored, method 0, with its name as its data and a true CRC. The local
        // header carries version 20, zero flags, time and date, then the CRC, both sizes and the
        // name length, followed by the name and the data. The central header repeats these, adds
        // zero comment, disk and attribute fields, and ends with the local offset.
        QByteArray local, central;
        for (const QString &name : entries) {
            const QByteArray n = name.toUtf8();
            const quint32 crc = crc32Of(n);
            auto le16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
            auto le32 = [&](QByteArray &b, quint32 v) { le16(b, quint16(v & 0xffff)); le16(b, quint16(v >> 16)); };
            // Taken before appending, so it points at this entry's own local header.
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
        // The central directory starts at local.size() because the file is written as the local
        // part, then the central part, then the end record.
        le16(end, quint16(entries.size())); le32(end, quint32(central.size())); le32(end, quint32(local.size()));
        le16(end, 0);
        QFile f(archive);
        f.open(QIODevice::WriteOnly);
        f.write(local + central + end);
    }

    static quint32 crc32Of(const QByteArray &data)
    {
        // Bitwise CRC-32 as ZIP uses it: start from all ones, process bytes low bit first with the
        // reflected polynomial, and invert at the end.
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
