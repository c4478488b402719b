#pragma once

#include "core/JsonReaders.h"

#include <QString>

// A public-transport route between two places: how many routes were found, by kind, and the map page of them.
struct OrbetteRouteInfo
{
    QString origin, destination;
    int total = 0, bus = 0, subway = 0, busAndSubway = 0;
    QString landingUrl;  // as given (not upgraded to https)

    [[nodiscard]] static OrbetteRouteInfo fromJson(const json::Json &object);
};
