#pragma once

#include <QLocale>

// The farmer's number and date conventions for one test; the earlier ones
// come back after it.
struct DefaultLocale
{
    QLocale saved;
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved); }
};
