// Taking 1,000 head out of a pasture's 1,000 open batches of one head each,
// oldest first, against the same reads and updates run straight through
// SQLite's C API on the same file, each statement prepared once. Each run is rolled back, so every run
// starts from the same batches.
#include "records/Batches.h"
#include "startup/Globals.h"
#include "platform/Database.h"

#include "FreshDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>


#include <string>

namespace {

// Used both as the number of one-head batches filled and as the head count taken out, so each
// take-out empties every open batch.
constexpr int Batches = 1000;
constexpr qint64 Pasture = 1;
constexpr qint64 AnimalType = 1;
// The take-out time; fill dates every batch before it.
const QDateTime Out(QDate(2026, 6, 15), QTime(12, 0));

sqlite3 *Raw = nullptr;

// Any failed statement ends the program, so timings are never reported on a half-filled database.
void exec(const char *sql)
{
    if (sqlite3_exec(Raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(Raw));
        std::exit(1);
    }
}

void fill()
{
    exec("BEGIN");
    exec("INSERT INTO tblAnimal_Type (Name, Unit) VALUES ('Cow', 1.0)");
    sqlite3_stmt *insert = nullptr;
    // Prepared once and reset for each row. The date is bound with SQLITE_TRANSIENT because the
    // string `in` dies at the end of each loop pass.
    sqlite3_prepare_v2(Raw, "INSERT INTO tblMovement (PastureIndex, AnimalTypeIndex, [Count], DateIn) VALUES (?, ?, 1, ?)",
                       -1, &insert, nullptr);
    for (int i = 0; i < Batches; ++i) {
        // Batch i goes in (1000 - i) hours before Out: i = 0 goes 1000 hours before and i = 999
        // one hour before. Insertion order therefore matches DateIn order, and every batch is
        // already in by Out.
        const std::string in = toDbDateTime(Out.addSecs(-3600LL * (Batches - i))).toStdString();
        sqlite3_bind_int64(insert, 1, Pasture);
        sqlite3_bind_int64(insert, 2, AnimalType);
        sqlite3_bind_text(insert, 3, in.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec("COMMIT");
}

void TakeOut(benchmark::State &state)
{
    for (auto _ : state) {
        DB.beginTransaction();
        TakeOutAnimals(Pasture, AnimalType, Batches, Out);
        // Rolling back restores all 1000 open batches, so the next iteration finds the same rows.
        DB.rollback();
    }
}

void RawTakeOut(benchmark::State &state)
{
    const std::string out = toDbDateTime(Out).toStdString();
    for (auto _ : state) {
        // IMMEDIATE takes the write lock up front, before any of the reads or updates.
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt *open = nullptr;
        sqlite3_prepare_v2(Raw,
                           "SELECT [Index], [Count], DateIn FROM tblMovement "
                           "WHERE PastureIndex = ? AND AnimalTypeIndex = ? AND DateOut IS NULL ORDER BY DateIn",
                           -1, &open, nullptr);
        sqlite3_bind_int64(open, 1, Pasture);
        sqlite3_bind_int64(open, 2, AnimalType);
        std::vector<qint64> keys;
        // Collects every key before any update runs, so the SELECT is finished before its rows
        // start to change.
        while (sqlite3_step(open) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(open, 0));
        sqlite3_finalize(open);
        sqlite3_stmt *update = nullptr;
        sqlite3_prepare_v2(Raw, "UPDATE tblMovement SET DateOut = ? WHERE [Index] = ?", -1, &update, nullptr);
        for (qint64 key : keys) {
            // SQLITE_STATIC is enough here because `out` lives until the function returns.
            sqlite3_bind_text(update, 1, out.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(update, 2, key);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        exec("ROLLBACK");
    }
}

BENCHMARK(RawTakeOut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TakeOut)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    RatioReporter reporter({{"TakeOut", "TakeOutAnimals of 1,000 head", "RawTakeOut",
                             "the same reads and updates through SQLite's C API", 1.3}});
    // Raw is passed by reference so that the open inside runOnFreshDatabase sets the global that
    // exec and fill use. fill runs before DB opens the same file.
    return runOnFreshDatabase(argc, argv, Raw, fill, reporter);
}
