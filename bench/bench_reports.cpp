// Filling the report exchange database for a map of 50 pastures with 100,000
// batches, 10,000 observations and 10,000 activities over one season, against
// the same aggregates run straight through SQLite's C API on the same file.
#include "FreshDatabase.h"

#include "reports/ExchangeDatabase.h"

#include <string>
#include <vector>

namespace {

// Every count below is spread over these pastures by i % Pastures, so each pasture receives 2000
// batches, 200 observations and 200 activities.
constexpr int Pastures = 50;
constexpr int Batches = 100000;
constexpr int Observations = 10000;
constexpr int Activities = 10000;
constexpr qint64 Map = 1;

const QDate SeasonStart(2026, 3, 1);
const QDate SeasonEnd(2026, 10, 31);
// Start is midnight of the first day. End is the last second of the last day, so range tests with
// <= include that whole day.
const std::string Start = toDbDateTime(SeasonStart.startOfDay()).toStdString();
const std::string End = toDbDateTime(QDateTime(SeasonEnd, QTime(23, 59, 59))).toStdString();
// EndDate is midnight of the last day, which the grazing-days query uses in place of an open
// DateOut.
const std::string EndDate = toDbDateTime(SeasonEnd.startOfDay()).toStdString();

sqlite3 *Raw = nullptr;

// Any failed statement ends the program, so the benchmarks never run on a partial fill.
void exec(const std::string &sql)
{
    if (sqlite3_exec(Raw, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(Raw));
        std::exit(1);
    }
}

// Gives day i % 240 of the season at hour i % 24. For i = 250 that is day 10 at 10:00; every index
// 0 … 239 stays within the season's 245 days.
std::string day(int i) { return toDbDateTime(QDateTime(SeasonStart.addDays(i % 240), QTime(i % 24, 0))).toStdString(); }

void fill()
{
    // Creates report.template next to the database and points the program folder there, so the
    // report code finds both files in one place.
    const QString folder = QFileInfo(DBPath).absolutePath();
    qputenv("VERDANTA_PROGRAM_FOLDER", folder.toUtf8());
    QFile reportSchema(VERDANTA_REPORT_SCHEMA);
    reportSchema.open(QIODevice::ReadOnly);
    Database::createFromScript(QDir(folder).filePath("report.template"), QString::fromUtf8(reportSchema.readAll()));

    // All the inserts below run in one transaction, rather than one commit for each statement.
    exec("BEGIN");
    exec("INSERT INTO tblMap (MapName, [Image]) VALUES ('Home', 'Map1.jpg')");
    exec("INSERT INTO tblAnimal_Type (Name, Unit) VALUES ('Cow', 1.0), ('Calf', 0.5), ('Bull', 1.5)");
    // Pasture p gets its characteristics and one object, so object p belongs to pasture p.
    for (int p = 1; p <= Pastures; ++p) {
        exec("INSERT INTO tblPasture (MapIndex, BoxIndex, BoxName, BoxColor, BoxFontSize, X1, Y1, X2, Y2) VALUES (1, "
             + std::to_string(p - 1) + ", 'P" + std::to_string(p) + "', 255, 12, 0, 0, 100, 100)");
        exec("INSERT INTO tblPasture_Characteristics (PastureIndex, [Size], Capacity_Season) VALUES ("
             + std::to_string(p) + ", 40.5, 900)");
        exec("INSERT INTO tblObject (PastureIndex, ObjectType, Name, Location, DateIn) VALUES (" + std::to_string(p)
             + ", 'Water', 'Trough', 'Gate', '" + Start + "')");
    }
    for (int i = 0; i < Batches; ++i) {
        // Every third batch (i % 3 == 0) stays open: 33,334 of the 100,000. The rest go out at
        // day(i + 5); for i = 7 that means in on day 7 at 7:00 and out on day 12 at 12:00.
        const std::string out = i % 3 == 0 ? "NULL" : "'" + day(i + 5) + "'";
        exec("INSERT INTO tblMovement (PastureIndex, AnimalTypeIndex, [Count], DateIn, DateOut) VALUES ("
             + std::to_string(1 + i % Pastures) + ", " + std::to_string(1 + i % 3) + ", " + std::to_string(1 + i % 20)
             + ", '" + day(i) + "', " + out + ")");
    }
    for (int i = 0; i < Observations; ++i)
        exec("INSERT INTO tblObservation (PastureIndex, [Date], [Type], [Value], Note) VALUES ("
             + std::to_string(1 + i % Pastures) + ", '" + day(i) + "', 'Grass height', 12.5, 'Even')");
    for (int i = 0; i < Activities; ++i)
        exec("INSERT INTO tblObject_Activities (ObjectIndex, [Date], Note) VALUES (" + std::to_string(1 + i % Pastures)
             + ", '" + day(i) + "', 'Cleaned')");
    exec("COMMIT");
}

// Runs one statement with its values bound in order and reads every row.
void readAll(const char *sql, const std::vector<std::string> &values, qint64 key = -1)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(Raw, sql, -1, &statement, nullptr);
    int n = 1;
    for (const std::string &value : values) {
        // The marker "?key" binds the integer key in its place; every other value binds as text
        // with SQLITE_STATIC, which holds because the vector outlives the statement.
        if (value == "?key")
            sqlite3_bind_int64(statement, n++, key);
        else
            sqlite3_bind_text(statement, n++, value.c_str(), -1, SQLITE_STATIC);
    }
    // Only column 0 is read, as a double, but stepping reads every row so the whole query is done.
    while (sqlite3_step(statement) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_double(statement, 0));
    sqlite3_finalize(statement);
}

// Each iteration runs 156 statements: one pasture list, three per-pasture sums for each of the 50
// pastures, and five map-wide lists.
void RawAggregates(benchmark::State &state)
{
    const std::string map = std::to_string(Map);
    for (auto _ : state) {
        readAll("SELECT p.[Index], p.BoxName, c.[Size], c.Capacity_Season FROM tblPasture p "
                "LEFT JOIN tblPasture_Characteristics c ON c.PastureIndex = p.[Index] WHERE p.MapIndex = ? "
                "ORDER BY p.BoxName",
                {map});
        for (qint64 key = 1; key <= Pastures; ++key) {
            // Open stock units in the pasture: the sum of Count * Unit over batches still out with
            // DateIn no later than End.
            readAll("SELECT SUM(m.[Count] * t.Unit) FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = "
                    "m.AnimalTypeIndex WHERE m.PastureIndex = ? AND m.DateOut IS NULL AND m.DateIn <= ?",
                    {"?key", End}, key);
            // Clamps each batch to the span from Start to EndDate, with an open batch ending at
            // EndDate, and counts whole days. Negative spans become 0, and the result is divided
            // by 30 and multiplied by Count * Unit. A batch from day 10 to day 20 with Count 4 and
            // Unit 0.5 gives 10 / 30 * 4 * 0.5 ≈ 0.667.
            readAll("SELECT SUM(max(julianday(date(min(coalesce(m.DateOut, ?), ?))) - julianday(date(max(m.DateIn, "
                    "?))), 0) / 30 * m.[Count] * t.Unit) FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = "
                    "m.AnimalTypeIndex WHERE m.PastureIndex = ? GROUP BY m.PastureIndex",
                    {EndDate, EndDate, Start, "?key"}, key);
            // Counts each open batch for a single day: Count * Unit / 30.
            readAll("SELECT SUM(1.0 / 30 * m.[Count] * t.Unit) FROM tblMovement m JOIN tblAnimal_Type t ON "
                    "t.[Index] = m.AnimalTypeIndex WHERE m.PastureIndex = ? AND m.DateOut IS NULL "
                    "GROUP BY m.PastureIndex",
                    {"?key"}, key);
        }
        // Open head per pasture and animal type, as of End.
        readAll("SELECT p.BoxName, t.Name, t.Unit, SUM(m.[Count]) FROM tblMovement m JOIN tblPasture p ON p.[Index] = "
                "m.PastureIndex LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex WHERE p.MapIndex = ? AND "
                "m.DateOut IS NULL AND m.DateIn <= ? GROUP BY m.PastureIndex, p.BoxName, m.AnimalTypeIndex, t.Name, t.Unit",
                {map, End});
        // Batches in per pasture, type and DateIn within the season.
        readAll("SELECT p.BoxName, t.Name, m.DateIn, SUM(m.[Count]) FROM tblMovement m JOIN tblPasture p ON p.[Index] = "
                "m.PastureIndex LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex WHERE p.MapIndex = ? AND "
                "m.DateIn >= ? AND m.DateIn <= ? GROUP BY m.PastureIndex, p.BoxName, m.AnimalTypeIndex, t.Name, m.DateIn",
                {map, Start, End});
        // Batches out per pasture, type and DateOut within the season; open batches are left out.
        readAll("SELECT p.BoxName, t.Name, m.DateOut, SUM(m.[Count]) FROM tblMovement m JOIN tblPasture p ON p.[Index] = "
                "m.PastureIndex LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex WHERE p.MapIndex = ? AND "
                "m.DateOut IS NOT NULL AND m.DateOut >= ? AND m.DateOut <= ? "
                "GROUP BY m.PastureIndex, p.BoxName, m.AnimalTypeIndex, t.Name, m.DateOut",
                {map, Start, End});
        // The map's observations within the season, ordered by date and then type.
        readAll("SELECT p.BoxName, o.[Type], o.[Date], o.[Value], o.Note FROM tblObservation o JOIN tblPasture p ON "
                "p.[Index] = o.PastureIndex WHERE p.MapIndex = ? AND o.[Date] >= ? AND o.[Date] <= ? "
                "ORDER BY o.[Date], o.[Type]",
                {map, Start, End});
        // Activities joined through their object to its pasture, keeping those on this map within
        // the season.
        readAll("SELECT p.BoxName, ob.ObjectType, ob.Name, a.[Date], a.Note FROM tblObject_Activities a JOIN tblObject "
                "ob ON ob.[Index] = a.ObjectIndex JOIN tblPasture p ON p.[Index] = ob.PastureIndex WHERE p.MapIndex = ? "
                "AND a.[Date] >= ? AND a.[Date] <= ? ORDER BY a.[Date]",
                {map, Start, End});
    }
}

void FillExchangeDatabase(benchmark::State &state)
{
    // The dates are passed as M/d/yyyy strings, for example 3/1/2026.
    const ReportRange range{Map, "Home", SeasonStart.toString("M/d/yyyy"), SeasonEnd.toString("M/d/yyyy")};
    // Passes a null parent on each pass and refills report.mdb from the same data.
    for (auto _ : state)
        SummaryReport(nullptr, range);
}

BENCHMARK(RawAggregates)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FillExchangeDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    // The aim is 2.0: the report fill may take up to twice as long as the raw aggregates.
    RatioReporter reporter({{"FillExchangeDatabase", "SummaryReport filling report.mdb", "RawAggregates",
                             "the same aggregates through SQLite's C API", 2.0}});
    return runOnFreshDatabase(argc, argv, Raw, fill, reporter);
}
