#pragma once

#include <memory>

namespace engine {
class BinaryMessenger;
}

namespace host {

class CredentialStore;

// `velmora.ai/keychain` over the platform's credential store.
class KeychainChannel
{
public:
    static void registerOn(engine::BinaryMessenger *messenger, std::shared_ptr<CredentialStore> store);
};

} // namespace host
