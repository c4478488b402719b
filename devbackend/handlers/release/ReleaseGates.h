#pragma once

#include "model/DevJson.h"

#include <QString>

namespace devbackend {

class State;

// The release rules per platform, kept in the table app_release_gates with snake_case columns and given out
// by get_app_release_gate in the camelCase of the app's model.
class ReleaseGates
{
public:
    /// The rules for the platform as the procedure answers them, or null when the platform has none.
    static Json rulesFor(State &state, const QString &platform);
    /// Merges rules given in either spelling (latestVersion or latest_version) into the platform's row.
    static Json setRules(State &state, const QString &platform, const Json &rules);
};

} // namespace devbackend
