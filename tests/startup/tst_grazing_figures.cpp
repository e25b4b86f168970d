/*
 * Checks the grazing figures: daysToOut's rounding and the cases with no out date, then aumsUsed,
 * aumsPerDay and animalUnits over movement rows that batch writes. Each database test first opens
 * a TestFolder, so batch writes into a fresh database through DB.
 */
#include "TestFolder.h"
#include "TestRegistry.h"

#include "startup/Globals.h"
#include "startup/GrazingFigures.h"

#include <QTest>

using namespace GrazingFigures;

namespace {

constexpr qint64 Pasture = 3;

// A batch of 30 head of one animal unit each: one AUM a day while open.
void batch(const QString &in, const QString &out = {})
{
    // The type index is static, so it outlives a single call and a single test. The cow type is
    // inserted only while the type table is empty: the first batch in a folder creates the type
    // and later batches reuse its index.
    static qint64 type = 0;
    if (DB.first("SELECT count(*) FROM tblAnimal_Type").value(0).toInt() == 0)
        type = DB.insert("tblAnimal_Type", {"Name", "Unit"}, {"Cow", 1.0});
    // An empty out date is stored as null, which marks the batch as still open.
    DB.insert("tblMovement", {"PastureIndex", "AnimalTypeIndex", "Count", "DateIn", "DateOut"},
              {Pasture, type, 30, in, out.isEmpty() ? QVariant() : QVariant(out)});
}

} // namespace

// The figures the summary and the report both show, called as they call them.
class GrazingFigureRules : public QObject
{
    Q_OBJECT
private slots:
    void outDate_data()
    {
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("perDay");
        QTest::addColumn<qint64>("days"); // -1: no out date
        // With nothing left, a negative amount left or nothing grazing, there is no out date. The
        // optional is then empty, which the table writes as -1.
        QTest::newRow("nothing left") << 0.0 << 1.0 << qint64(-1);
        QTest::newRow("overgrazed") << -3.0 << 1.0 << qint64(-1);
        QTest::newRow("nothing grazing") << 10.0 << 0.0 << qint64(-1);
        QTest::newRow("ten days") << 10.0 << 1.0 << qint64(10);
        // 2.5 days rounds down to 2 and 3.5 rounds up to 4: halves go to the even number of days.
        QTest::newRow("a half to the even day below") << 2.5 << 1.0 << qint64(2);
        QTest::newRow("a half to the even day above") << 3.5 << 1.0 << qint64(4);
    }

    void outDate()
    {
        QFETCH(double, left);
        QFETCH(double, perDay);
        QFETCH(qint64, days);
        const std::optional<qint64> out = daysToOut(left, perDay);
        QCOMPARE(out.value_or(-1), days);
    }

    void aumsUsedCountWholeDaysBetweenTheDates()
    {
        TestFolder folder;
        batch("2026-05-01 18:00:00");                        // open: 1 May on
        batch("2026-04-20 08:00:00", "2026-05-05 12:00:00"); // closed on 5 May
        batch("2026-06-20 08:00:00");                        // after the dates
        const QDate from(2026, 5, 1), to(2026, 5, 11);
        // 30 head of one unit give one AUM a day. The open batch covers 1 to 11 May, 10 whole
        // days, giving 10. ClosedToo also counts the closed batch from 1 to 5 May, 4 more days,
        // giving 14. The June batch starts after the dates and adds nothing.
        QCOMPARE(aumsUsed(DB, Pasture, from, to, Batches::OpenOnly), 10.0);
        QCOMPARE(aumsUsed(DB, Pasture, from, to, Batches::ClosedToo), 14.0);
        QCOMPARE(aumsUsed(DB, Pasture + 1, from, to, Batches::ClosedToo), 0.0);
        // The May and June batches are both open and give one AUM a day each; the closed batch
        // does not count.
        QCOMPARE(aumsPerDay(DB, Pasture), 2.0);
    }

    void animalUnitsAtAMoment()
    {
        TestFolder folder;
        // With no movement rows, there is no value even with the flag set.
        QVERIFY(!animalUnits(DB, Pasture, QDateTime(QDate(2026, 5, 1), QTime(18, 0)), true));
        batch("2026-05-01 18:00:00");
        const QDateTime moment(QDate(2026, 5, 1), QTime(18, 0));
        QVERIFY(!animalUnits(DB, Pasture, moment, false));
        // At the very moment the batch went in, only the true flag counts its 30 units.
        QCOMPARE(animalUnits(DB, Pasture, moment, true).value_or(0), 30.0);
    }
};

VERDANTA_TEST(GrazingFigureRules)
#include "tst_grazing_figures.moc"
