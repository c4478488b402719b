#pragma once

#include "model/DevJson.h"

namespace devbackend {

class State;

// The fault switch of the AI results: answers far larger than any meeting's, made when they are asked for (the
// state keeps only the sizes, so its file stays small), for the app's tests and tries of what it does with them.
// POST /__dev/hostile-ai-result sets the sizes; a reset clears them.
class HostileAiResults
{
public:
    /// result with the sizes the switch holds laid over it: that many mind-map branches, summary blocks,
    /// transcript lines, one summary block of that many characters, a picture text of that many bytes that
    /// does not decode. Unchanged while the switch is off.
    [[nodiscard]] static Json apply(const State &state, Json result);
};

} // namespace devbackend
