// The pasture summary's figures for one pasture among 100,000 batches spread
// over 50 pastures, against the same aggregates run straight through SQLite's
// C API on the same file.
#include "records/SummaryFigures.h"
#include "startup/Globals.h"
#include "platform/Database.h"

#include "FreshDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>


#include <cstdio>
#include <string>
#include <vector>

namespace {

// The data is built so each pasture gets 100000 / 50 = 2000 batches; pasture 17, the one measured,
// gets those with i % 50 == 16.
constexpr int Batches = 100000;
constexpr int Pastures = 50;
constexpr int AnimalTypes = 5;
constexpr qint64 Pasture = 17;

// Now is noon of Today, so a batch that came in later on Today is not counted as current; the
// season runs from 1 March to 15 June, 106 days.
const QDate Today(2026, 6, 15);
const QDate SeasonStart(2026, 3, 1);
const QDateTime Now(Today, QTime(12, 0));

// The raw handle is shared by fill, runRaw and check, which reads its last error message.
sqlite3 *Raw = nullptr;

// These texts are globals so they outlive every statement: runRaw binds them with SQLITE_STATIC,
// which does not copy them.
const std::string NowText = toDbDateTime(Now).toStdString();
const std::string TodayText = toDbDateTime(Today.startOfDay()).toStdString();
const std::string StartText = toDbDateTime(SeasonStart.startOfDay()).toStdString();

// SQLITE_DONE and SQLITE_ROW are normal step results, so they pass with SQLITE_OK; anything else
// ends the run.
void check(int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(Raw));
        std::exit(1);
    }
}

// A third of the batches are still in their pasture; the rest have left.
void fill()
{
    // One transaction round the inserts, so the 100,000 batches are not committed one statement at
    // a time.
    check(sqlite3_exec(Raw, "BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt *type = nullptr;
    check(sqlite3_prepare_v2(Raw, "INSERT INTO tblAnimal_Type (Name, Unit) VALUES (?, ?)", -1, &type, nullptr));
    for (int t = 1; t <= AnimalTypes; ++t) {
        const std::string name = "Type " + std::to_string(t);
        sqlite3_bind_text(type, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        // Units run 0.25, 0.5 … 1.25 over the five types.
        sqlite3_bind_double(type, 2, 0.25 * t);
        check(sqlite3_step(type));
        sqlite3_reset(type);
    }
    sqlite3_finalize(type);

    sqlite3_stmt *batch = nullptr;
    check(sqlite3_prepare_v2(Raw,
                             "INSERT INTO tblMovement (PastureIndex, AnimalTypeIndex, [Count], DateIn, DateOut) "
                             "VALUES (?, ?, ?, ?, ?)",
                             -1, &batch, nullptr));
    for (int i = 0; i < Batches; ++i) {
        // Arrivals spread over the last 400 days, at varying hours; a batch that has left is given
        // a departure three days after it came.
        const QDateTime in(Today.addDays(-(i % 400)), QTime(i % 24, i % 60));
        const std::string inText = toDbDateTime(in).toStdString();
        const std::string outText = toDbDateTime(in.addDays(3)).toStdString();
        sqlite3_bind_int(batch, 1, 1 + i % Pastures);
        // The type changes every 50 batches. For pasture 17's current batches, i = 66 + 150k, so i
        // / 50 = 1 + 3k, and k covers every remainder mod 5: all five types appear.
        sqlite3_bind_int(batch, 2, 1 + (i / Pastures) % AnimalTypes);
        sqlite3_bind_int(batch, 3, 1 + i % 40);
        sqlite3_bind_text(batch, 4, inText.c_str(), -1, SQLITE_TRANSIENT);
        // Every third batch has no DateOut and counts as still in its pasture; for pasture 17 that
        // is i = 66, 216, … 99966, 667 batches.
        if (i % 3 == 0)
            sqlite3_bind_null(batch, 5);
        else
            sqlite3_bind_text(batch, 5, outText.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(batch));
        sqlite3_reset(batch);
    }
    sqlite3_finalize(batch);

    sqlite3_stmt *characteristics = nullptr;
    check(sqlite3_prepare_v2(Raw,
                             "INSERT INTO tblPasture_Characteristics (PastureIndex, [Size], Capacity_Season) "
                             "VALUES (?, ?, ?)",
                             -1, &characteristics, nullptr));
    for (int p = 1; p <= Pastures; ++p) {
        sqlite3_bind_int(characteristics, 1, p);
        // Pasture 17's size is 57.
        sqlite3_bind_double(characteristics, 2, 40.0 + p);
        sqlite3_bind_double(characteristics, 3, 60000.0);
        check(sqlite3_step(characteristics));
        sqlite3_reset(characteristics);
    }
    sqlite3_finalize(characteristics);
    check(sqlite3_exec(Raw, "COMMIT", nullptr, nullptr, nullptr));
}

// Prepares, binds and steps one statement, the pasture key bound before or
// after its texts; gives the last column of each row.
std::vector<double> runRaw(const char *sql, const std::vector<const std::string *> &texts, bool pastureFirst)
{
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(Raw, sql, -1, &statement, nullptr));
    // Parameters are numbered in the order their ? marks appear, so pastureFirst must match where
    // the pasture's ? sits in the SQL.
    int n = 1;
    if (pastureFirst)
        sqlite3_bind_int64(statement, n++, Pasture);
    for (const std::string *text : texts)
        sqlite3_bind_text(statement, n++, text->c_str(), -1, SQLITE_STATIC);
    if (!pastureFirst)
        sqlite3_bind_int64(statement, n++, Pasture);
    std::vector<double> values;
    while (sqlite3_step(statement) == SQLITE_ROW)
        values.push_back(sqlite3_column_double(statement, sqlite3_column_count(statement) - 1));
    sqlite3_finalize(statement);
    return values;
}

struct Figures
{
    double animalTypes = 0, units = 0, capacity = 0, toDate = 0, perDay = 0;
};

Figures rawFigures()
{
    Figures f;
    // The figure is the number of rows, one per animal type grouped: 5 for pasture 17.
    f.animalTypes = double(runRaw("SELECT m.AnimalTypeIndex, t.Name, SUM(m.[Count]) AS [Count] "
                                  "FROM tblMovement m LEFT JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                                  "WHERE m.PastureIndex = ? AND m.DateOut IS NULL AND m.DateIn < ? "
                                  "GROUP BY m.AnimalTypeIndex",
                                  {&NowText}, true)
                               .size());
    // An aggregate without GROUP BY gives one row even when nothing matches, so at(0) holds; a
    // NULL sum reads back as 0.0.
    f.units = runRaw("SELECT SUM(t.Unit * m.[Count]) AS SumUnits "
                     "FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                     "WHERE m.PastureIndex = ? AND m.DateOut IS NULL AND m.DateIn < ?",
                     {&NowText}, true)
                  .at(0);
    // The last column is Capacity_Season, so this takes the capacity, 60000, not the size.
    f.capacity = runRaw("SELECT [Size], Capacity_Season FROM tblPasture_Characteristics WHERE PastureIndex = ?", {},
                        true)
                     .at(0);
    // The texts bind Today to date(?) and SeasonStart to max(m.DateIn, ?); the pasture's ? comes
    // last. A batch that arrived before 1 March counts 106 days, 106 / 30 AUMs per animal unit.
    // One that arrived on 5 June counts 10 days.
    f.toDate = runRaw("SELECT SUM(((max(julianday(date(?)) - julianday(date(max(m.DateIn, ?))), 0) / 30) "
                      "* m.[Count]) * t.Unit) AS SumAUMsSeasonToDate "
                      "FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                      "WHERE m.PastureIndex = ? AND m.DateOut IS NULL",
                      {&TodayText, &StartText}, false)
                   .at(0);
    // There is no date filter: each current animal unit uses 1/30 AUM a day.
    f.perDay = runRaw("SELECT SUM(((1.0 / 30) * m.[Count]) * t.Unit) AS AUMsUsedInOneDay "
                      "FROM tblMovement m JOIN tblAnimal_Type t ON t.[Index] = m.AnimalTypeIndex "
                      "WHERE m.PastureIndex = ? AND m.DateOut IS NULL",
                      {}, true)
                   .at(0);
    return f;
}

Figures summaryFigures()
{
    Figures f;
    f.animalTypes = double(SummaryFigures::currentAnimals(DB, Pasture, Now).size());
    // value_or(0) matches the raw path, where a NULL sum reads as 0.
    f.units = SummaryFigures::currentAnimalUnits(DB, Pasture, Now).value_or(0);
    f.capacity = SummaryFigures::characteristics(DB, Pasture).capacity;
    f.toDate = SummaryFigures::aumsSeasonToDate(DB, Pasture, SeasonStart, Today);
    f.perDay = SummaryFigures::aumsPerDay(DB, Pasture);
    return f;
}

void RawAggregates(benchmark::State &state)
{
    // DoNotOptimize keeps the figures from being discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(rawFigures());
}

void SummaryFiguresOfOnePasture(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(summaryFigures());
}

BENCHMARK(RawAggregates)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SummaryFiguresOfOnePasture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two columns should agree; this prints them side by side so a difference in the figures shows
// next to the timing ratio.
void printFigures()
{
    const Figures ours = summaryFigures(), raw = rawFigures();
    std::printf("\nFigures of pasture %lld   summary  |  raw SQLite\n", Pasture);
    std::printf("  animal types in the grid  %10.0f  |  %10.0f\n", ours.animalTypes, raw.animalTypes);
    std::printf("  current animal units      %10.2f  |  %10.2f\n", ours.units, raw.units);
    std::printf("  capacity                  %10.2f  |  %10.2f\n", ours.capacity, raw.capacity);
    std::printf("  AUMs season to date       %10.2f  |  %10.2f\n", ours.toDate, raw.toDate);
    std::printf("  AUMs per day              %10.2f  |  %10.2f\n", ours.perDay, raw.perDay);
}

} // namespace

int main(int argc, char *argv[])
{
    // The summary is paired with the raw aggregates, 1.5 being its figure, and printFigures is
    // handed to the reporter.
    RatioReporter reporter({{"SummaryFiguresOfOnePasture", "Summary figures", "RawAggregates",
                             "the same aggregates through SQLite's C API", 1.5}},
                           printFigures);
    return runOnFreshDatabase(argc, argv, Raw, fill, reporter);
}
