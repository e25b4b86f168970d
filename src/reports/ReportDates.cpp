/*
 * Converts report dates to and from ShortDateForm text.
 */
#include "reports/ReportDates.h"

#include "startup/DateText.h"

QString shortDateText(const QDate &date)
{
    return date.toString(ShortDateForm());
}

QDate shortDateValue(const QString &text)
{
    return DateValue(text);
}
