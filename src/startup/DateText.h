#pragma once

#include <QDateTime>
#include <QString>

// The season start date is typed as free text and kept exactly as typed; its
// readers take it as a date through these. Day and month read in the order of
// the locale's short date form, which is the form the program shows: month
// before day for en_US ("3/1/2026", "03-01-26"), day before month for de_DE
// ("01.03.2026"). A date in the locale's own short form reads as that form
// says, with its marks and blanks ("2026. 03. 04." for hu_HU, "4.03.26 г."
// for bg_BG), in the locale's own digits too, and without the marks that set
// the writing direction. A date also reads year first when the year has four digits
// ("2026-03-01"), or with an English month name ("March 1, 2026", "1 Mar 2026").
// Two-digit years 00 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999; a
// month and day without a year ("3/1", "March 1") are of the current year.
// A time of day may follow the date: "5/1/2026 10:30 AM", "5/1/2026 22:30:15".
// The locale's short date form written with two-digit days and months and a
// four-digit year ("MM/dd/yyyy" for en_US, "dd.MM.yyyy" for de_DE): the form
// a date is shown in where the farmer may type it again.
QString NumericDateForm();
// The locale's short date form with a four-digit year ("M/d/yyyy" for en_US,
// "dd/MM/yyyy" for en_GB; "M/d/yyyy" where the locale's form names the
// month): the form the reports print their dates in.
QString ShortDateForm();
bool IsDate(const QString &text);
// The date the text reads as, without its time; an invalid date when it reads as none.
QDate DateValue(const QString &text);
// The date and the time of day the text reads as (midnight when it gives no
// time); invalid when it reads as no date.
QDateTime DateTimeValue(const QString &text);
