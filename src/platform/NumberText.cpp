/*
 * Reads typed numbers and writes stored ones in the default locale; storedNumber relies on
 * readNumber, and both output functions share one format without thousands separators, so shown
 * text reads back as the same number.
 */
#include "platform/NumberText.h"

#include <QLocale>

#include <cmath>

namespace {

QLocale numberForm()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    // An infinite or NaN reading counts as no number, just like text that does not parse.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QVariant storedNumber(const QString &text)
{
    const std::optional<double> value = readNumber(text);
    return value ? QVariant(*value) : QVariant(text);
}

QString numberText(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    return numberForm().toString(stored.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QString twoDecimals(double value)
{
    return numberForm().toString(value, 'f', 2);
}
