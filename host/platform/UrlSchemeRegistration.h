#pragma once

#include <memory>

namespace host {

// Makes this program the current user's handler of rovedizoz:// links, so the browser starts it with the link
// as its one argument.
class UrlSchemeRegistration
{
public:
    virtual ~UrlSchemeRegistration() = default;

    /// Writes the registration again; failures leave the earlier registration and are not reported.
    virtual void registerScheme() = 0;
};

[[nodiscard]] std::unique_ptr<UrlSchemeRegistration> createUrlSchemeRegistration();

} // namespace host
