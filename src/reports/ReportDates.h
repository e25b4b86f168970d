#pragma once

#include <QDate>
#include <QString>

// The report dialog hands its dates over as text in the locale's short date
// form with a four-digit year (ShortDateForm), the form the reports print
// dates in; the filling and the range text read that same text.
QString shortDateText(const QDate &date);
QDate shortDateValue(const QString &text);
