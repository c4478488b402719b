#pragma once

#include "platform/CredentialStore.h"

namespace host {

// The credential store over the Secret Service (QtKeychain), service `com.velmora.ai.desktop.windows`, one entry
// per key. Values go in as their UTF-8 bytes (binary mode), so an empty value reads back as "" and not as
// missing, and no text conversion of the keyring touches them. There is no plain-text fallback: without a
// reachable Secret Service a read answers nullopt and a write false.
class SecretServiceCredentialStore : public CredentialStore
{
public:
    static constexpr char kService[] = "com.velmora.ai.desktop.windows";

    void read(const QString &key, ReadDone done) override;
    void write(const QString &key, const QString &value, Done done) override;
    void remove(const QString &key, Done done) override;
};

} // namespace host
