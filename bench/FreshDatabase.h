#pragma once

#include "RatioReporter.h"

#include "startup/Globals.h"
#include "platform/Database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

// Runs the benchmarks on a fresh delivered database in a folder of its own:
// fill stocks it through the raw connection, then DB is opened on it as the
// program opens it, so both sides read the same file.
inline int runOnFreshDatabase(int argc, char *argv[], sqlite3 *&raw, const std::function<void()> &fill,
                              RatioReporter &reporter)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QFile schema(VERDANTA_SCHEMA);
    if (!folder.isValid() || !schema.open(QIODevice::ReadOnly))
        return 1;
    DBPath = QDir(folder.path()).filePath("selworth.kx2");
    Database::createFromScript(DBPath, QString::fromUtf8(schema.readAll()));
    if (sqlite3_open_v2(DBPath.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    fill();
    DB = Database::open(DBPath, MainDatabaseKind);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    DB.close();
    sqlite3_close(raw);
    return 0;
}
