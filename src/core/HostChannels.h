#pragma once

#include "engine/MethodChannel.h"

namespace engine {
class BinaryMessenger;
}

// The app's end of the host's named channels. In the running program it is the engine's messenger; tests put an
// in-process messenger in its place and serve the channels from its host end.
namespace host_channels {

[[nodiscard]] engine::BinaryMessenger *messenger();
[[nodiscard]] engine::MethodChannel channel(const char *name);
/// Replaces the messenger (tests); nullptr goes back to the engine's.
void setMessengerForTesting(engine::BinaryMessenger *messenger);

} // namespace host_channels
