/*
 * Stocks a database with a farm's records in one transaction, each table filled by a single INSERT
 * … SELECT over a recursive counter rather than by a loop of statements. Maps and animal types go
 * in first, because pastures, movements, observations and objects refer to them by index. Row
 * counts scale with farms, but the 3 maps and 150 pastures stay fixed, so extra farms all share
 * the same pastures.
 */
#pragma once

#include "platform/Database.h"

#include <QString>

// The records of a farm of ten years: 3 maps of 50 pastures, 20,000
// batches, 2,000 observations and 500 objects with 5,000 activities; with
// farms > 1, that many farms' records on the same maps.
inline void stockFarm(const Database &db, int farms)
{
    // Builds a counter that yields i = 0 … count - 1, for example 0 … 149 for upTo(150). A count
    // of 0 still yields the single row 0, because the seed row is always emitted.
    const auto upTo = [](int count) {
        return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + QString::number(count - 1)
               + ") ";
    };
    const QString batches = QString::number(20000 * farms);
    const QString objects = QString::number(500 * farms);
    // Spread over the ten years from 1 March 2016.
    const auto day = [](const QString &count, const QString &time) {
        // Maps i onto 0 … 3649 days using integer division in SQLite, so with count 20000 and i =
        // 10000 the result is 10000 * 3650 / 20000 = 1825 days.
        return "datetime('2016-03-01 " + time + "', '+' || (i * 3650 / " + count + ") || ' days')";
    };
    db.beginTransaction();
    db.execute("INSERT INTO tblMap (MapName, [Image]) VALUES ('North', 'Map1.jpg'), ('Middle', 'Map2.jpg'), "
               "('South', 'Map3.jpg')");
    db.execute("INSERT INTO tblAnimal_Type (Name, Unit) VALUES ('Cow', 1.0), ('Calf', 0.5), ('Bull', 1.5)");
    // Places pasture i on map 1 + i / 50, in a grid of 10 columns by 5 rows. For i = 57 that gives
    // map 2, box 7, name P8, X1 42000, Y1 0, and a 5000 x 8000 box.
    db.execute(upTo(150) + "INSERT INTO tblPasture (MapIndex, BoxIndex, BoxName, BoxColor, BoxFontSize, X1, Y1, X2, Y2) "
               "SELECT 1 + i / 50, i % 50, 'P' || (i % 50 + 1), 255, 12, (i % 10) * 6000, (i / 10 % 5) * 9000, "
               "(i % 10) * 6000 + 5000, (i / 10 % 5) * 9000 + 8000 FROM n");
    db.execute(upTo(150) + "INSERT INTO tblPasture_Characteristics (PastureIndex, [Size], Capacity_Season, Terrain) "
               "SELECT i + 1, 40.5, 900, 'Rolling' FROM n");
    // The last 150 batches keep DateOut NULL; since i % 150 runs through all 150 pastures, each
    // pasture has exactly one open batch. Every other batch goes out five days later at 18:00.
    db.execute(upTo(20000 * farms) + "INSERT INTO tblMovement (PastureIndex, AnimalTypeIndex, [Count], DateIn, DateOut) "
               "SELECT 1 + i % 150, 1 + i % 3, 1 + i % 20, " + day(batches, "08:00:00") + ", CASE WHEN i >= " + batches
               + " - 150 THEN NULL ELSE datetime(" + day(batches, "18:00:00") + ", '+5 days') END FROM n");
    db.execute(upTo(2000 * farms) + "INSERT INTO tblObservation (PastureIndex, [Date], [Type], [Value], Note) "
               "SELECT 1 + i % 150, " + day(QString::number(2000 * farms), "07:00:00") + ", 'Grass height', 12.5, 'Even' FROM n");
    db.execute(upTo(500 * farms) + "INSERT INTO tblObject (PastureIndex, ObjectType, Name, Location, DateIn) "
               "SELECT 1 + i % 150, 'Water', 'Trough ' || i, 'Gate', '2016-03-01 00:00:00' FROM n");
    // Activity i belongs to object 1 + i % objects, which gives 5000 / 500 = 10 activities for
    // each object.
    db.execute(upTo(5000 * farms) + "INSERT INTO tblObject_Activities (ObjectIndex, [Date], Note) "
               "SELECT 1 + i % " + objects + ", " + day(QString::number(5000 * farms), "10:00:00") + ", 'Cleaned' FROM n");
    db.commit();
}
