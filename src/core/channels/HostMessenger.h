#pragma once

#include "engine/MethodChannel.h"

namespace engine {
class BinaryMessenger;
}

// The app's end of the host's named channels. In the running program it is the engine's messenger; tests put an
// in-process messenger in its place and serve the channels from its host end. Only the typed channel clients
// beside this file (and the engine's plug-ins, which take a messenger) reach the host through it.
class HostMessenger
{
public:
    [[nodiscard]] static engine::BinaryMessenger *current();
    [[nodiscard]] static engine::MethodChannel channel(const char *name);
    /// Replaces the messenger (tests); nullptr goes back to the engine's.
    static void setForTesting(engine::BinaryMessenger *messenger);

    /// The answer's value when it is a success; else throws HostChannelError with the host's code and message
    /// (code "not_implemented" when the host has no handler for the call).
    [[nodiscard]] static engine::Value valueOrThrow(const engine::MethodResult &result);
};
