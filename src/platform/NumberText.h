#pragma once

#include <QString>

#include <optional>

// Numbers as the farmer types and reads them: in the conventions of his
// locale, without thousands separators.

// The number a typed text reads as, blanks around it ignored; none when it is
// no number.
std::optional<double> readNumber(const QString &text);

// Two decimals after the decimal separator, at least one digit before it
// ("###0.00").
QString twoDecimals(double value);
