#pragma once

#include "platform/windows/CredentialManager.h"
#include "platform/CredentialStore.h"

namespace host {

// The credential store over the Windows Credential Manager (target `com.velmora.ai.desktop.windows/` + key).
class CredentialManagerStore : public CredentialStore
{
public:
    void read(const QString &key, ReadDone done) override;
    void write(const QString &key, const QString &value, Done done) override;
    void remove(const QString &key, Done done) override;

private:
    win::CredentialManager m_manager;
};

} // namespace host
