#pragma once

#include "features/workspace/suggestions/OrbetteWeatherDay.h"

#include <QList>
#include <QString>

// A forecast for one place, day by day.
struct OrbetteWeatherInfo
{
    QString place;
    QList<OrbetteWeatherDay> days;
    QString source;  // "기상청" when the answer names none

    [[nodiscard]] static OrbetteWeatherInfo fromJson(const json::Json &object);
};
