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
};

} // namespace devbackend
