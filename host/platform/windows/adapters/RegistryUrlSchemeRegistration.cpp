/*
 * Registers the URL scheme for the current user and drops the result, so the caller gets no
 * outcome.
 */
#include "RegistryUrlSchemeRegistration.h"

#include "platform/windows/UrlSchemeRegistry.h"

namespace host {

void RegistryUrlSchemeRegistration::registerScheme()
{
    (void)win::UrlSchemeRegistry::registerForCurrentUser();
}

std::unique_ptr<UrlSchemeRegistration> createUrlSchemeRegistration()
{
    return std::make_unique<RegistryUrlSchemeRegistration>();
}

} // namespace host
