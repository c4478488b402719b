#pragma once

#include <QString>

namespace devbackend {

// Where the development checkout pages live. The app opens a checkout only as https on exactly its checkout host
// with the default port, so the pages are served there over TLS when the devbackend may listen on port 443 with
// a certificate; otherwise each checkout also gets a completion address on the devbackend's own port that does
// the same (the page, paying or cancelling, and the way back to the app).
class CheckoutSite
{
public:
    /// Set once the listeners are up.
    static void configure(const QString &host, bool served, const QString &ownBaseUrl);

    /// "https://HOST/checkout/ID": the address a checkout answer hands the app.
    [[nodiscard]] static QString pageAddress(const QString &sessionId);
    /// The same page on the devbackend's own port.
    [[nodiscard]] static QString completionAddress(const QString &sessionId);
    /// Whether pageAddress answers (TLS on port 443 of the checkout host).
    [[nodiscard]] static bool served();
    [[nodiscard]] static QString host();

    /// The hosted function behind both addresses, and its path on the devbackend's own port.
    static constexpr char kFunction[] = "checkout-page";
    static constexpr char kPagePath[] = "/checkout/";
};

} // namespace devbackend
