/*
 * Reads a place's forecast from JSON, keeping the days in the order they arrive and skipping
 * elements that are not objects.
 */
#include "features/workspace/suggestions/OrbetteWeatherInfo.h"

#include "core/Utf8.h"

#include <nlohmann/json.hpp>

OrbetteWeatherInfo OrbetteWeatherInfo::fromJson(const json::Json &object)
{
    OrbetteWeatherInfo info;
    info.place = json::textAt(object, "place");
    const json::Json &days = json::at(object, "days");
    if (days.is_array())
        for (const json::Json &day : days)
            if (day.is_object())
                info.days.append(OrbetteWeatherDay::fromJson(day));
    info.source = json::textAt(object, "source", u("기상청"));
    return info;
}
