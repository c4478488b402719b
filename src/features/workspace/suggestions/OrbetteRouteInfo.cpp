/*
 * Builds a route from a JSON object by position: the braced values must keep the order of the
 * struct's members.
 */
#include "features/workspace/suggestions/OrbetteRouteInfo.h"

OrbetteRouteInfo OrbetteRouteInfo::fromJson(const json::Json &object)
{
    auto count = [&object](const char *key) { return int(json::parseInt(json::at(object, key))); };
    return {json::textAt(object, "origin"), json::textAt(object, "destination"), count("total"), count("bus"),
            count("subway"), count("bus_and_subway"), json::textAt(object, "landing_url")};
}
