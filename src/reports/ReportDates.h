#pragma once

#include <QDate>
#include <QString>

// The report dialog hands its dates over as text in the short date form
// "M/d/yyyy", whatever the locale, as the date pickers show them; the
// filling and the range text read that same text.
QString shortDateText(const QDate &date);
QDate shortDateValue(const QString &text);
