#pragma once

#include "platform/Database.h"

#include <QString>

class QWidget;

// The exchange database that the report layouts read: report.mdb in the
// program folder, a fresh copy of report.template for every run.
extern const DatabaseKind ExchangeDatabaseKind;

// Deletes report.mdb and copies report.template to it. A missing template is
// shown and the filling goes on (to fail opening the copy); a copy that fails
// while it is made is shown with its own error, leaves no report.mdb and gives
// false: the filling stops there.
bool CreateExchangeDB(QWidget *parent);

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
