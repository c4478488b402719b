#pragma once

#include "model/DevJson.h"

#include <QString>

namespace devbackend {

class State;

// The quote of a plan change, shared by the preview and the confirmation so that both work out the same amount.
class PlanChange
{
public:
    struct Quote
    {
        Json data;     // the camelCase quote
        Json refusal;  // set when there is nothing to change: the answer to give instead
    };
    [[nodiscard]] static Quote quote(State &state, const QString &userId, const QString &plan);
    /// Keeps the quoted proration for a while, as the provider keeps a proration date, so a confirmation a few
    /// seconds after the quote names the same amount even though the credit shrinks by the second.
    static void remember(State &state, const QString &userId, const Quote &quote);
    /// The proration a confirmation must name: the remembered quote's while it holds, else a fresh one's.
    [[nodiscard]] static qint64 expectedProration(State &state, const QString &userId, const Quote &fresh);

    static constexpr qint64 kQuoteHoldMs = 10 * 60 * 1000;
};

} // namespace devbackend
