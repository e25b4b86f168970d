#pragma once

#include "platform/Database.h"

#include <QString>

class QWidget;

// The exchange database that the report layouts read: report.mdb in the
// program folder, a fresh copy of report.template for every run.
extern const DatabaseKind ExchangeDatabaseKind;

// Deletes report.mdb and copies report.template to it; a failed copy is
// shown and the caller goes on.
void CreateExchangeDB(QWidget *parent);

// The map on screen and the chosen range, as the report menu hands them over.
struct ReportRange
{
    qint64 mapKey = 0;
    QString mapName;
    QString startDate; // ReportStartDate
    QString endDate;   // ReportEndDate
};

// Recreates report.mdb and fills it for the map and range; shows its own
// failure and keeps the rows written before it.
void SummaryReport(QWidget *parent, const ReportRange &range);
