/*
 * Turns a resolve answer into one result whose parts are filled independently, each from its own
 * key, and builds the message-only result used for failures. An absent part stays an empty
 * optional, which is what hasContent() relies on.
 */
#include "features/workspace/suggestions/OrbetteSuggestionResult.h"

#include <nlohmann/json.hpp>

namespace {

// An empty object counts as absent; otherwise its default-valued struct would pass for content.
bool isFilledObject(const json::Json &value)
{
    return value.is_object() && !value.empty();
}

} // namespace

OrbetteSuggestionResult OrbetteSuggestionResult::fromJson(const json::Json &object)
{
    OrbetteSuggestionResult result;
    const json::Json &items = json::at(object, "items");
    if (items.is_array())
        for (const json::Json &item : items)
            if (item.is_object())
                result.items.append(OrbetteSuggestionItem::fromJson(item));
    if (const json::Json &route = json::at(object, "route"); isFilledObject(route))
        result.route = OrbetteRouteInfo::fromJson(route);
    if (const json::Json &weather = json::at(object, "weather"); isFilledObject(weather))
        result.weather = OrbetteWeatherInfo::fromJson(weather);
    if (const json::Json &fx = json::at(object, "fx"); isFilledObject(fx))
        result.fx = OrbetteFxInfo::fromJson(fx);
    const QString proposal = json::textAt(object, "did_you_mean").trimmed();
    if (!proposal.isEmpty())
        result.didYouMean = proposal;
    // Runs after the parts are filled, because it copies the source from the first one present.
    // Without weather, rates or items it stays unset, even when there is a route.
    if (result.weather)
        result.source = result.weather->source;
    else if (result.fx)
        result.source = result.fx->source;
    else if (!result.items.isEmpty())
        result.source = result.items.front().source;
    return result;
}

OrbetteSuggestionResult OrbetteSuggestionResult::failed(const QString &message)
{
    OrbetteSuggestionResult result;
    result.error = message;
    return result;
}
