#pragma once

#include <QCoroTask>
#include <QString>

// Which web pages the workspace may open in the default browser: the payment provider's checkout pages, and the
// store's subscription page. Every refusal or failure answers false; nothing throws.
class ExternalUrlPolicy
{
public:
    /// https, exactly the checkout host (no subdomain), no user information, no port or 443, a path.
    [[nodiscard]] static bool isAllowedStripeCheckout(const QString &address);
    [[nodiscard]] static QCoro::Task<bool> openStripeCheckout(QString address);
    /// Any https address; its one caller passes the store's subscription page.
    [[nodiscard]] static QCoro::Task<bool> openTrustedHttps(QString address);

private:
    [[nodiscard]] static QCoro::Task<bool> open(QString address);
};
