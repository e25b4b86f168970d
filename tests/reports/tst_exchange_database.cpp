/*
 * Tests how the summary report fills report.mdb. CreateExchangeDB copies report.template to
 * report.mdb, and SummaryReport fills its tables from the main database for one map and one date
 * range. Each test builds its own ReportsFolder, inserts records through its helpers, calls the
 * report functions with no parent, and reads report.mdb back with SQL. ModalBoxes records the
 * message boxes raised during a run and answers them where told, so error texts and their order
 * can be compared. The data-driven tests build one shared set of pastures and check one pasture
 * per row.
 */
#include "ModalBoxes.h"
#include "ReportsFixture.h"
#include "SmallDisk.h"
#include "TestRegistry.h"

#include "reports/ExchangeDatabase.h"
#include "startup/Globals.h"
#include "startup/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class ExchangeDatabaseTest : public QObject
{
    Q_OBJECT

private:
    // The row of report.mdb's pastures table for one pasture.
    static Row pastureRow(const ReportsFolder &folder, const QString &name)
    {
        // This is a linear scan by name. The map is not checked here, so callers check MapName
        // themselves when that matters.
        for (const Row &row : folder.exchange("SELECT * FROM pastures"))
            if (row.value("PastureName").toString() == name)
                return row;
        // No match gives an empty Row, whose values read as null, 0 or an empty string, so a
        // missing pasture fails the comparisons that follow.
        return {};
    }

private slots:
    // With no report.mdb yet, the copy must appear silently and its tables must start empty.
    void theCopyIsMadeWhereNoneWas()
    {
        ReportsFolder folder;
        QVERIFY(!QFile::exists(folder.file("report.mdb")));
        ModalBoxes boxes;
        CreateExchangeDB(nullptr);
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(folder.exchange("SELECT count(*) FROM pastures").first().value(0).toInt(), 0);
    }

    // The first run leaves a report.mdb behind. The second run therefore starts from an old copy,
    // with the template it would copy from removed.
    void aMissingTemplateIsReportedAndTheFillingFailsToOpen()
    {
        ReportsFolder folder;
        const qint64 map = folder.map("North Range");
        folder.pasture(map, "Creek");
        SummaryReport(nullptr, {map, "North Range", "3/1/2026", "3/31/2026"});
        QVERIFY(QFile::exists(folder.file("report.mdb")));
        QFile::remove(folder.file("report.template"));

        ModalBoxes boxes;
        // Two Ok presses are queued, one for each expected box, so neither box blocks the run.
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        SummaryReport(nullptr, {map, "North Range", "3/1/2026", "3/31/2026"});
        // The copy's own error comes first. SummaryReport's failure to open report.mdb follows it
        // as a second box, with the full path inside the quotes.
        QCOMPARE(boxes.texts().value(0), QString("Error File not found [53] in CreateExchangeDB()"));
        QVERIFY(boxes.texts().value(1).startsWith("Error Could not find file '"));
        QVERIFY(boxes.texts().value(1).endsWith("report.mdb'. [3024] in SummaryReport()."));
        // The old report.mdb must not survive the failed copy, or the report would be filled into
        // stale data.
        QVERIFY(!QFile::exists(folder.file("report.mdb")));
    }

    void aReadOnlyTemplateGivesAWritableCopy()
    {
        ReportsFolder folder;
        const qint64 map = folder.map("North Range");
        folder.pasture(map, "Creek");
        // With only read bits on the template, a plain file copy would also be read-only. The
        // checks below show that report.mdb gains owner write and takes rows.
        QVERIFY(QFile::setPermissions(folder.file("report.template"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ModalBoxes boxes;
        SummaryReport(nullptr, {map, "North Range", "3/1/2026", "3/31/2026"});
        QCOMPARE(boxes.texts(), QStringList());
        QVERIFY(QFile::permissions(folder.file("report.mdb")) & QFile::WriteOwner);
        QCOMPARE(folder.exchange("SELECT PastureName FROM pastures").size(), 1);
    }

    void aFullDiskStopsAtTheFirstFailureWithItsOwnError_data()
    {
        QTest::addColumn<bool>("roomForTheCopy");
        QTest::newRow("no room for the copy") << false;
        QTest::newRow("room for the copy, not for the rows") << true;
    }

    void aFullDiskStopsAtTheFirstFailureWithItsOwnError()
    {
        QFETCH(bool, roomForTheCopy);
        // 24 << 20 is 25,165,824 bytes, a file system small enough to fill on purpose.
        SmallDisk disk(24 << 20);
        QVERIFY2(disk.mounted(), "a small file system could not be mounted");
        ReportsFolder folder(disk.path());
        const qint64 map = folder.map("North Range");
        const qint64 creek = folder.pasture(map, "Creek");
        // More notes than the engine keeps in memory, so rows go to the disk while they are written.
        for (int i = 0; i < 12; ++i)
            folder.observation(creek, at(3, 10, 2026, i), "Grass height", QString(500000, QChar('a' + i)));
        // The template's size is taken before the disk is filled, so the room left can be set
        // relative to the copy.
        const qint64 copySize = QFileInfo(folder.file("report.template")).size();
        // The "room" row leaves the copy's size plus 256 << 10 = 262,144 bytes. That is enough for
        // the copy but not for 12 notes of 500,000 characters each. The other row leaves 0 bytes,
        // so the copy itself fails.
        disk.leaveFree(roomForTheCopy ? copySize + (256 << 10) : 0);

        ModalBoxes boxes;
        boxes.press(QMessageBox::Ok).press(QMessageBox::Ok);
        SummaryReport(nullptr, {map, "North Range", "3/1/2026", "3/31/2026"});
        // Space is freed right after the run, before any check can end the test early.
        disk.makeRoom();
        // Exactly one box shows that the run stops at the first failure and raises no follow-up
        // error.
        QCOMPARE(boxes.texts().size(), 1);
        const QString text = boxes.texts().first();
        if (roomForTheCopy) {
            QVERIFY2(text.startsWith("Error database or disk is full"), qPrintable(text));
            QVERIFY2(text.endsWith("] in SummaryReport()."), qPrintable(text));
        } else {
            QCOMPARE(text, QString("Error Disk full [61] in CreateExchangeDB()"));
            // A copy that fails on a full disk leaves no partial report.mdb.
            QVERIFY(!QFile::exists(folder.file("report.mdb")));
        }
    }

    // Each row names one pasture of the shared set built below and gives its expected figures. A
    // null outInDays means ProjectedOutDate must be NULL; otherwise the date is that many days
    // after today.
    void theFiguresOfEachPasture_data()
    {
        QTest::addColumn<QString>("pasture");
        QTest::addColumn<QVariant>("units");
        QTest::addColumn<QVariant>("rate");
        QTest::addColumn<QVariant>("used");
        QTest::addColumn<QVariant>("left");
        QTest::addColumn<QVariant>("outInDays");

        // Worked by hand for the range March 1 to March 31, 2026.
        QTest::newRow("open before the start counts from the start") << "Creek" << QVariant(10.0) << QVariant(0.25)
                                                                      << QVariant(10.0) << QVariant(20.0) << QVariant(60);
        // Late has 4 head entering at 15:00 on the end date. They count as present (4 units) but
        // add nothing to the amount used.
        QTest::newRow("entered at 3 PM on the end date: present, no days")
            << "Late" << QVariant(4.0) << QVariant(0.0) << QVariant(0.0) << QVariant(0.0) << QVariant();
        // Over: 120 head on 100 acres gives a rate of 1.2. Capacity 100 minus 120 used leaves -20,
        // and nothing is left to project an out date from.
        QTest::newRow("more used than the capacity") << "Over" << QVariant(120.0) << QVariant(1.2) << QVariant(120.0)
                                                     << QVariant(-20.0) << QVariant();
        // Proj: 30 head on 10 acres gives a rate of 3. Capacity 60 minus 30 used leaves 30, which
        // lasts 30 days at 1 a day.
        QTest::newRow("30 left at 1 a day") << "Proj" << QVariant(30.0) << QVariant(3.0) << QVariant(30.0)
                                            << QVariant(30.0) << QVariant(30);
        // Even: the closed batch used 55 of 60, so 5 is left. At 2 a day that is 2.5 days, which
        // rounds half to even, giving 2.
        QTest::newRow("5 left at 2 a day: a half to even") << "Even" << QVariant(0.0) << QVariant(0.0)
                                                           << QVariant(55.0) << QVariant(5.0) << QVariant(2);
        // Bare has no characteristics row, so rate and left are 0 and there is no out date, even
        // though its 2 head used 1.0.
        QTest::newRow("no characteristics") << "Bare" << QVariant(2.0) << QVariant(0.0) << QVariant(1.0)
                                            << QVariant(0.0) << QVariant();
        // A size of 0 gives a rate of 0 rather than a division by zero. A NULL capacity leaves 0.
        QTest::newRow("a size of 0 gives no rate") << "Zero" << QVariant(1.0) << QVariant(0.0) << QVariant(0.0)
                                                   << QVariant(0.0) << QVariant();
        // Round: one ewe of unit 0.996 shows 1.00 units. The rate of 2.0 is 1.00 / 0.5, not 0.996
        // / 0.5 = 1.992, which would show as 1.99, so the rate comes from the rounded units.
        QTest::newRow("0.996 shown as 1.00 on half an acre") << "Round" << QVariant(1.0) << QVariant(2.0)
                                                             << QVariant(0.0) << QVariant(0.0) << QVariant();
        QTest::newRow("no batches") << "Empty" << QVariant(0.0) << QVariant(0.0) << QVariant(0.0) << QVariant(0.0)
                                    << QVariant();
    }

    void theFiguresOfEachPasture()
    {
        QFETCH(QString, pasture);
        QFETCH(QVariant, units);
        QFETCH(QVariant, rate);
        QFETCH(QVariant, used);
        QFETCH(QVariant, left);
        QFETCH(QVariant, outInDays);

        // All rows build the same pastures; only the pasture checked changes. Setting up a pasture
        // that is not checked still tests that it does not disturb the others.
        ReportsFolder folder;
        SaveDBSetting("Setting", "Unit", "Acres");
        const qint64 map = folder.map("North Range");
        const qint64 other = folder.map("South Range");
        const qint64 cow = folder.type("Cow", 1.0);
        // The fractional unit is used only by Round, to test rounding.
        const qint64 ewe = folder.type("Ewe", 0.996);

        const qint64 creek = folder.pasture(map, "Creek");
        folder.characteristics(creek, 40, 30);
        // Creek: 10 head of unit 1 on 40 acres give 10 units and a rate of 10 / 40 = 0.25.
        // Capacity 30 minus 10 used leaves 20.
        folder.batch(creek, cow, 10, at(2, 15, 2026, 9));
        // Gone before the start, and gone after the end: neither is present.
        folder.batch(creek, cow, 50, at(1, 2), at(2, 1));
        folder.batch(creek, cow, 50, at(4, 2), at(4, 5));

        const qint64 late = folder.pasture(map, "Late");
        folder.batch(late, cow, 4, at(3, 31, 2026, 15));

        const qint64 over = folder.pasture(map, "Over");
        folder.characteristics(over, 100, 100);
        folder.batch(over, cow, 120, at(1, 1));

        const qint64 proj = folder.pasture(map, "Proj");
        folder.characteristics(proj, 10, 60);
        folder.batch(proj, cow, 30, at(3, 1, 2026, 22));

        // 55 used by a closed batch; 60 head that come after the end use 2 a day.
        const qint64 even = folder.pasture(map, "Even");
        folder.characteristics(even, 10, 60);
        // 110 head leave at 01:00 on 3/16. Only this batch adds to the 55 used.
        folder.batch(even, cow, 110, at(3, 1), at(3, 16, 2026, 1));
        // The 60 head arriving on 5/1, after the range, set the 2 a day the projection uses,
        // although they add no current units.
        folder.batch(even, cow, 60, at(5, 1));

        const qint64 bare = folder.pasture(map, "Bare");
        folder.batch(bare, cow, 2, at(3, 16));

        const qint64 zero = folder.pasture(map, "Zero");
        folder.characteristics(zero, 0, QVariant());
        folder.batch(zero, cow, 1, at(3, 31));

        const qint64 round = folder.pasture(map, "Round");
        folder.characteristics(round, 0.5, QVariant());
        folder.batch(round, ewe, 1, at(3, 31));

        folder.pasture(map, "Empty");
        // A pasture on the other map with 99 head must not count toward North Range.
        folder.batch(folder.pasture(other, "Elsewhere"), cow, 99, at(1, 1));

        ModalBoxes boxes;
        SummaryReport(nullptr, {map, "North Range", "3/1/2026", "3/31/2026"});
        // No box may appear for a normal run.
        QVERIFY(boxes.texts().isEmpty());

        const Row row = pastureRow(folder, pasture);
        // MapName shows the row found belongs to the map reported, not to Elsewhere.
        QCOMPARE(row.value("MapName").toString(), QString("North Range"));
        QCOMPARE(row.value("CurrentAnimalUnits").toDouble(), units.toDouble());
        QCOMPARE(row.value("CurrentStockingRate").toDouble(), rate.toDouble());
        QCOMPARE(row.value("AUMsSeasonToDate").toDouble(), used.toDouble());
        QCOMPARE(row.value("AUMsLeftThisSeason").toDouble(), left.toDouble());
        // The projection counts from today, not from the range end, so the expected date is built
        // from the current date and the stored date text format.
        if (outInDays.isNull())
            QVERIFY(row.isNull("ProjectedOutDate"));
        else
            QCOMPARE(row.value("ProjectedOutDate").toString(),
                     toDbDateTime(QDate::currentDate().addDays(outInDays.toInt()).startOfDay()));
    }

    void thePasturesInNameOrderWithTheirCharacteristics()
    {
        ReportsFolder folder;
        // The Unit setting is written into each pasture row; the first row shows it.
        SaveDBSetting("Setting", "Unit", "Hectares");
        const qint64 map = folder.map("North Range");
        folder.pasture(map, "West");
        // East is inserted after West but must come first, so rows are ordered by name, not by
        // insertion.
        folder.characteristics(folder.pasture(map, "East"), 12.5, 80);
        SummaryReport(nullptr, {map, "North Range", "3/1/2026", "3/31/2026"});

        const Rows rows = folder.exchange("SELECT * FROM pastures");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("PastureName").toString(), QString("East"));
        QCOMPARE(rows[0].value("Size").toDouble(), 12.5);
        QCOMPARE(rows[0].value("Terrain").toString(), QString("Rolling"));
        QCOMPARE(rows[0].value("Unit").toString(), QString("Hectares"));
        // West has no characteristics row, so every characteristic field in its row must be NULL
        // rather than 0 or empty.
        for (const QString &field : {"Size", "Capacity_Season", "Capacity_Grazing", "NumOfGrazings",
                                     "GrazingRotationSeq", "Terrain", "Vegetation", "Condition", "Owner", "Tenant",
                                     "Legal"})
            QVERIFY2(rows[1].isNull(field), qPrintable(field));
    }

    void animalsMovementsObservationsAndActivitiesOfTheRange()
    {
        ReportsFolder folder;
        const qint64 map = folder.map("North Range");
        const qint64 cow = folder.type("Cow", 1.0);
        const qint64 creek = folder.pasture(map, "Creek");
        // The two batches entering at the same moment must merge into one In movement of 7.
        folder.batch(creek, cow, 3, at(3, 5, 2026, 8));
        folder.batch(creek, cow, 4, at(3, 5, 2026, 8));
        // This batch entered before the start and left on 3/20. Only its Out appears among the
        // moves, and it is not counted as present.
        folder.batch(creek, cow, 6, at(2, 1), at(3, 20, 2026, 17));
        // Animal type 999 has no tblAnimal_Type row, so its animals and movement rows carry a NULL
        // AnimalType.
        folder.batch(creek, 999, 2, at(3, 31, 2026, 15));
        folder.batch(creek, cow, 8, at(4, 1));
        // Quotes and markup in a note must come through unchanged.
        folder.observation(creek, at(3, 10, 2026, 7), "Grass height", "O'Brien's \"tall\" <b>grass</b>");
        folder.observation(creek, at(4, 1), "Grass height", "after the end");
        // 23:59 on the end date is still inside the range. The 2/28 activity before the start is
        // left out.
        folder.activity(creek, "Water", "Trough", at(3, 31, 2026, 23, 59), "cleaned");
        folder.activity(creek, "Water", "Trough", at(2, 28), "before the start");
        SummaryReport(nullptr, {map, "North Range", "3/1/2026", "3/31/2026"});

        const Rows animals = folder.exchange("SELECT * FROM animals ORDER BY AnimalType");
        QCOMPARE(animals.size(), 2);
        // Ordering by AnimalType puts the NULL type first.
        QVERIFY(animals[0].isNull("AnimalType"));
        QCOMPARE(animals[0].value("Count").toInt(), 2);
        QCOMPARE(animals[1].value("AnimalType").toString(), QString("Cow"));
        // Only the 3 and 4 head still present count: 7. The 6 that left and the 8 arriving after
        // the end are excluded.
        QCOMPARE(animals[1].value("Count").toInt(), 7);
        QCOMPARE(animals[1].value("Unit").toDouble(), 1.0);

        const Rows moves = folder.exchange("SELECT MoveType, AnimalType, [Count], MoveDate FROM movements "
                                           "ORDER BY MoveType, MoveDate");
        // The three rows are the merged In of 7, the In of 2 with no type, and the Out of 6.
        QCOMPARE(moves.size(), 3);
        QCOMPARE(moves[0].values(), QVariantList({"In", "Cow", 7, "2026-03-05 08:00:00"}));
        QVERIFY(moves[1].isNull("AnimalType"));
        QCOMPARE(moves[1].value("Count").toInt(), 2);
        QCOMPARE(moves[1].value("MoveDate").toString(), QString("2026-03-31 15:00:00"));
        QCOMPARE(moves[2].values(), QVariantList({"Out", "Cow", 6, "2026-03-20 17:00:00"}));

        const Rows observations = folder.exchange("SELECT * FROM observations");
        QCOMPARE(observations.size(), 1);
        QCOMPARE(observations[0].value("Note").toString(), QString("O'Brien's \"tall\" <b>grass</b>"));
        QCOMPARE(observations[0].value("ObservationDate").toString(), QString("2026-03-10 07:00:00"));
        const Rows activities = folder.exchange("SELECT * FROM object_activities");
        QCOMPARE(activities.size(), 1);
        QCOMPARE(activities[0].values(),
                 QVariantList({"North Range", "Creek", "Water", "Trough", "2026-03-31 23:59:00", "cleaned"}));
    }

    void aStartAfterTheEndLeavesTheRangeEmpty()
    {
        ReportsFolder folder;
        const qint64 map = folder.map("North Range");
        const qint64 cow = folder.type("Cow", 1.0);
        const qint64 creek = folder.pasture(map, "Creek");
        folder.batch(creek, cow, 10, at(2, 20));
        folder.batch(creek, cow, 5, at(3, 12), at(3, 14));
        folder.observation(creek, at(3, 12), "Grass height", "");
        // The start date here is later than the end date.
        SummaryReport(nullptr, {map, "North Range", "3/31/2026", "3/1/2026"});

        for (const QString &table : {"movements", "observations", "object_activities"})
            QCOMPARE(folder.exchange("SELECT count(*) FROM " + table).first().value(0).toInt(), 0);
        QCOMPARE(pastureRow(folder, "Creek").value("AUMsSeasonToDate").toDouble(), 0.0);
        // The current figures ignore the range: the 10 head still in count, while the 5 that left
        // on 3/14 do not.
        QCOMPARE(pastureRow(folder, "Creek").value("CurrentAnimalUnits").toDouble(), 10.0);
        QCOMPARE(folder.exchange("SELECT [Count] FROM animals").first().value(0).toInt(), 10);
    }
};

VERDANTA_TEST(ExchangeDatabaseTest)
#include "tst_exchange_database.moc"
