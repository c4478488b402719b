#pragma once

#include "model/DevJson.h"

#include <QDate>
#include <QString>

namespace devbackend::suggestion_data {

// The related-information half of the maker's REST API, with Korean demo answers: which suggestions a text holds
// (by the places, trips, money and titles it names) and what each one resolves to.

/// {"suggestions": [{"action", "label", "query"}, ...]} for the text, in the order the table below names them.
[[nodiscard]] Json extract(const QString &text);
/// The answer for one suggestion: items, a route, a forecast from `today`, exchange rates, or a did-you-mean.
[[nodiscard]] Json resolve(const QString &action, const QString &query, const QDate &today);

} // namespace devbackend::suggestion_data
