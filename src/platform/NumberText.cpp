#include "platform/NumberText.h"

#include <QLocale>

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
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString twoDecimals(double value)
{
    return numberForm().toString(value, 'f', 2);
}
