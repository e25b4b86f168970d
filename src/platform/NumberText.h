#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Numbers as the farmer types and reads them, in the conventions of his
// locale. Every window reads typed numbers and shows stored ones through
// these, so that what a check accepts is what is stored, and a shown number
// saved again reads back as the same number.

// The number a typed text reads as, blanks around it ignored; none when it is
// no number (infinity and "not a number" included).
std::optional<double> readNumber(const QString &text);

// The value a typed number is stored as: the number the text reads as, or the
// text itself when it reads as none, so that the engine refuses it.
QVariant storedNumber(const QString &text);

// A stored number in plain notation, without thousands separators and without
// trailing zeros (100000 is "100000", never "1e+05"); empty for Null.
QString numberText(const QVariant &stored);

// Two decimals after the decimal separator, at least one digit before it
// ("###0.00").
QString twoDecimals(double value);
