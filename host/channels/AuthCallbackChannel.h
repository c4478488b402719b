#pragma once

namespace engine {
class BinaryMessenger;
}

namespace host {

class PendingAuthCallbacks;

// `velmora.ai/auth_callback`: the app takes the kept deep links, and the store pushes each new one through it.
class AuthCallbackChannel
{
public:
    /// Records the channel in `pending` before serving it, so no link falls between the two.
    static void registerOn(engine::BinaryMessenger *messenger, PendingAuthCallbacks *pending);
};

} // namespace host
