#include "reports/ReportDates.h"

namespace {
const QString Form = QStringLiteral("M/d/yyyy");
}

QString shortDateText(const QDate &date)
{
    return date.toString(Form);
}

QDate shortDateValue(const QString &text)
{
    return QDate::fromString(text, Form);
}
