#pragma once

#include "TestFolder.h"

#include "platform/Database.h"

#include <QDateTime>
#include <QString>

// Puts the delivered exchange template and report layouts into a program folder.
void installReportFiles(const TestFolder &folder);

// A program folder with the delivered exchange template beside the main
// database, and short ways to put records into the main database.
struct ReportsFolder : TestFolder
{
    explicit ReportsFolder(const QString &under = QString());

    qint64 map(const QString &name) const;
    qint64 pasture(qint64 map, const QString &name) const;
    void characteristics(qint64 pasture, const QVariant &size, const QVariant &capacity) const;
    qint64 type(const QString &name, double unit) const;
    void batch(qint64 pasture, qint64 type, qint64 head, const QDateTime &in, const QDateTime &out = {}) const;
    void observation(qint64 pasture, const QDateTime &at, const QString &type, const QString &note) const;
    void activity(qint64 pasture, const QString &objectType, const QString &object, const QDateTime &at,
                  const QString &note) const;

    // The rows of a table of report.mdb.
    Rows exchange(const QString &sql) const;

private:
    mutable int m_nextBox = 0;
};

// Month/day/year at a time of day, as the tests write their dates.
QDateTime at(int month, int day, int year = 2026, int hour = 0, int minute = 0);
