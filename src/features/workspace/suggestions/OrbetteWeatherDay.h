#pragma once

#include "core/JsonReaders.h"

#include <QString>

// One day of a forecast. date is eight digits (year, month, day).
struct OrbetteWeatherDay
{
    QString date, sky, pty, tmin, tmax;
    int pop = 0;  // chance of precipitation, percent

    [[nodiscard]] static OrbetteWeatherDay fromJson(const json::Json &object);
    /// "1/5 (금)" for 20240105; any other date text unchanged.
    [[nodiscard]] QString label() const;
};
