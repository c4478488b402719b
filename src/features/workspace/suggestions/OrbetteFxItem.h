#pragma once

#include <QString>

// One exchange rate: the currency code, its name and the rate in won as the server formats it.
struct OrbetteFxItem
{
    QString cur, name, rate;
};
