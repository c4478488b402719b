#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/suggestions/OrbetteFxInfo.h"
#include "features/workspace/suggestions/OrbetteRouteInfo.h"
#include "features/workspace/suggestions/OrbetteSuggestionItem.h"
#include "features/workspace/suggestions/OrbetteWeatherInfo.h"

#include <QList>
#include <QString>

#include <optional>

// What one suggestion resolves to: found items, a route, a forecast, exchange rates, a did-you-mean proposal, or
// a message for the user when it could not be resolved.
struct OrbetteSuggestionResult
{
    QList<OrbetteSuggestionItem> items;
    std::optional<OrbetteRouteInfo> route;
    std::optional<OrbetteWeatherInfo> weather;
    std::optional<OrbetteFxInfo> fx;
    std::optional<QString> error;
    std::optional<QString> didYouMean;
    std::optional<QString> source;  // the weather's, else the rates', else the first item's

    /// Never fails; route, weather and fx only from non-empty objects.
    [[nodiscard]] static OrbetteSuggestionResult fromJson(const json::Json &object);
    /// Nothing but the message.
    [[nodiscard]] static OrbetteSuggestionResult failed(const QString &message);

    [[nodiscard]] bool hasContent() const { return !items.isEmpty() || route || weather || fx; }
};
