#include "reports/ReportDates.h"

QString shortDateText(const QDate &date)
{
    return date.toString(QStringLiteral("M/d/yyyy"));
}
