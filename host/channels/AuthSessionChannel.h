#pragma once

#include <QByteArray>

#include <memory>

namespace engine {
class BinaryMessenger;
}

namespace host {

class BrowserLauncher;
class PendingAuthCallbacks;

// `velmora.ai/auth_session`: opens an approved sign-in address in the browser and answers with the next deep link.
class AuthSessionChannel
{
public:
    /// `authBase` is the lower-cased `<backend>/auth/v1/` every address must start with.
    static void registerOn(engine::BinaryMessenger *messenger, PendingAuthCallbacks *pending,
                           std::shared_ptr<BrowserLauncher> browser, QByteArray authBase);
};

} // namespace host
