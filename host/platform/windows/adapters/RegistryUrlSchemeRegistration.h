#pragma once

#include "platform/UrlSchemeRegistration.h"

namespace host {

// rovedizoz:// links for the current user under HKCU\Software\Classes.
class RegistryUrlSchemeRegistration : public UrlSchemeRegistration
{
public:
    void registerScheme() override;
};

} // namespace host
