#include "startup/DateText.h"

#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace {

int fullYear(const QString &digits)
{
    const int year = digits.toInt();
    if (digits.size() != 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

bool isYear(const QString &digits) { return digits.size() == 2 || digits.size() == 4; }

// 1 to 12 for a month's English name or its three-letter (or "Sept") short form, else 0.
int monthNumber(const QString &word)
{
    const QLocale english = QLocale::c();
    for (int month = 1; month <= 12; ++month) {
        if (word.compare(english.monthName(month, QLocale::LongFormat), Qt::CaseInsensitive) == 0
            || word.compare(english.monthName(month, QLocale::ShortFormat), Qt::CaseInsensitive) == 0)
            return month;
    }
    return word.compare("Sept", Qt::CaseInsensitive) == 0 ? 9 : 0;
}

int currentYear() { return QDate::currentDate().year(); }

// The short date form of the farmer's locale, which the program shows its
// dates in, when it writes the month as a number; empty for a form that
// does not (the C locale's).
QString numericShortForm()
{
    const QString form = QLocale().dateFormat(QLocale::ShortFormat);
    return form.contains('d') && form.contains('M') && !form.contains("MMM") ? form : QString();
}

// That form gives the order of day and month; without it month comes first.
bool dayBeforeMonth()
{
    const QString form = numericShortForm();
    return !form.isEmpty() && form.indexOf('d') < form.indexOf('M');
}

QDate dayMonthDate(int year, const QString &first, const QString &second)
{
    if (dayBeforeMonth())
        return QDate(year, second.toInt(), first.toInt());
    return QDate(year, first.toInt(), second.toInt());
}

// The text with the locale's own digits as ASCII digits and without the
// marks that set the writing direction, which right-to-left locales put
// between a date's fields; every kind of blank a plain blank.
QString plainDigits(const QString &text)
{
    QString plain;
    for (const char32_t code : text.toUcs4()) {
        if (code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
            || (code >= 0x2066 && code <= 0x2069))
            continue;
        if (QChar::isSpace(code))
            plain += ' ';
        else if (QChar::isDigit(code) && QChar::digitValue(code) >= 0)
            plain += QChar('0' + QChar::digitValue(code));
        else
            plain += QStringView(QChar::fromUcs4(code));
    }
    return plain;
}

// The locale's short date form read as a pattern: its day, month and year as
// digits, its other marks as they stand with blanks optional, and the marks
// after its last field optional ("2026. 03. 04." and "2026.03.04" for
// hu_HU, "4.03.26 г." and "4.03.2026" for bg_BG); fields holds the order of
// the three fields ("yMd"), and is empty for a form without them.
struct LocaleForm
{
    QRegularExpression pattern;
    QString fields;
};

LocaleForm localeForm()
{
    const QString form = numericShortForm();
    QString pattern = "^", literal, fields;
    auto addLiteral = [&] {
        QStringList words = plainDigits(literal).simplified().split(' ', Qt::SkipEmptyParts);
        for (QString &word : words)
            word = QRegularExpression::escape(word);
        pattern += "\\s*" + words.join("\\s*") + "\\s*";
        literal.clear();
    };
    for (qsizetype i = 0; i < form.size();) {
        const QChar c = form[i];
        if (c == '\'') {
            // Quoted text; two quotes are one.
            const qsizetype end = form.indexOf('\'', i + 1);
            literal += end == i + 1 ? QString("'") : form.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? form.size() : end + 1;
            continue;
        }
        if (c != 'd' && c != 'M' && c != 'y') {
            literal += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < form.size() && form[i + run] == c)
            ++run;
        if ((c != 'y' && run > 2) || fields.contains(c))
            return {};
        addLiteral();
        pattern += c == 'y' ? "(\\d{4}|\\d{2})" : "(\\d{1,2})";
        fields += c;
        i += run;
    }
    if (fields.size() != 3)
        return {};
    pattern += "(?:";
    addLiteral();
    pattern += ")?$";
    return {QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), fields};
}

// A date in the locale's short form; none when the text is in another form.
std::optional<QDate> localeFormDate(const QString &text)
{
    const LocaleForm form = localeForm();
    if (form.fields.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch m = form.pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    auto field = [&](QChar which) { return m.captured(int(form.fields.indexOf(which)) + 1); };
    return QDate(fullYear(field('y')), field('M').toInt(), field('d').toInt());
}

QDate numericDate(const QString &text)
{
    // A text in the locale's own form means what that form says.
    if (const std::optional<QDate> date = localeFormDate(text))
        return *date;

    // Day and month alone: "3/1", "3-1".
    static const QRegularExpression dayMonth("^(\\d{1,2})[/-](\\d{1,2})$");
    const QRegularExpressionMatch dm = dayMonth.match(text);
    if (dm.hasMatch())
        return dayMonthDate(currentYear(), dm.captured(1), dm.captured(2));

    // The same separator twice: "3/1/2026", "3-1-2026", "3.1.2026", "2026-03-01".
    static const QRegularExpression pattern("^(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,4})$");
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    const QString first = m.captured(1), middle = m.captured(3), last = m.captured(4);
    if (first.size() == 4 && last.size() <= 2)
        return QDate(first.toInt(), middle.toInt(), last.toInt());
    if (first.size() <= 2 && isYear(last))
        return dayMonthDate(fullYear(last), first, middle);
    return {};
}

QDate namedMonthDate(const QString &text)
{
    // "March 1, 2026", "Mar. 1 2026", "1 Mar 2026", "1-Mar-26", and without the year "March 1".
    static const QRegularExpression separators("[\\s,.-]+");
    static const QRegularExpression digits("^\\d{1,2}$|^\\d{4}$");
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 2 && parts.size() != 3)
        return {};
    const bool withYear = parts.size() == 3;
    if (withYear && (!digits.match(parts[2]).hasMatch() || !isYear(parts[2])))
        return {};
    QString day = parts[1];
    int month = monthNumber(parts[0]);
    if (month == 0) {
        day = parts[0];
        month = monthNumber(parts[1]);
    }
    if (month == 0 || day.size() > 2 || !digits.match(day).hasMatch())
        return {};
    return QDate(withYear ? fullYear(parts[2]) : currentYear(), month, day.toInt());
}

QDate dateOnly(const QString &text)
{
    const QDate numeric = numericDate(text);
    return numeric.isValid() ? numeric : namedMonthDate(text);
}

// A time of day at the end of the text: hours and minutes with or without
// seconds ("10:30", "22:30:15"), or hours alone, each with AM or PM after them
// ("10:30 AM", "10 PM"). Gives the time and the text before it; an invalid
// time when the text ends in none.
QTime trailingTime(const QString &text, QString &before)
{
    static const QRegularExpression pattern(R"(^(.*\S)\s+(\d{1,2})(?::(\d{2}))?(?::(\d{2}))?\s*([AaPp][Mm])?$)");
    const QRegularExpressionMatch m = pattern.match(text);
    const bool hasMinutes = m.hasMatch() && !m.captured(3).isEmpty();
    const bool hasHalf = m.hasMatch() && !m.captured(5).isEmpty();
    if (!hasMinutes && !hasHalf)
        return {};
    int hour = m.captured(2).toInt();
    if (hasHalf) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (m.captured(5).compare("PM", Qt::CaseInsensitive) == 0 ? 12 : 0);
    }
    before = m.captured(1);
    return QTime(hour, m.captured(3).toInt(), m.captured(4).toInt());
}

} // namespace

QString NumericDateForm()
{
    const QString form = numericShortForm();
    if (form.isEmpty())
        return "MM/dd/yyyy";
    static const QRegularExpression year("y+"), month("M+"), day("d+");
    return QString(form).replace(year, "yyyy").replace(month, "MM").replace(day, "dd");
}

QString ShortDateForm()
{
    const QString form = numericShortForm();
    if (form.isEmpty())
        return "M/d/yyyy";
    static const QRegularExpression year("y+");
    return QString(form).replace(year, "yyyy");
}

QDateTime DateTimeValue(const QString &text)
{
    const QString trimmed = plainDigits(text).trimmed();
    if (const QDate date = dateOnly(trimmed); date.isValid())
        return date.startOfDay();
    QString datePart;
    const QTime time = trailingTime(trimmed, datePart);
    if (!time.isValid())
        return {};
    const QDate date = dateOnly(datePart);
    return date.isValid() ? QDateTime(date, time) : QDateTime();
}

QDate DateValue(const QString &text) { return DateTimeValue(text).date(); }

bool IsDate(const QString &text) { return DateTimeValue(text).isValid(); }
