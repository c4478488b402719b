/*
 * Checks an address with strict URL parsing before handing it to the default browser through the
 * launcher plugin. The checkout opener adds host, user-information, port and path tests to the
 * https test that both public openers make, and both end in the same private open.
 */
#include "services/ExternalUrlPolicy.h"

#include "UrlLauncherPlugin.h"
#include "core/channels/HostMessenger.h"
#include "core/Settings.h"

#include <QUrl>

bool ExternalUrlPolicy::isAllowedStripeCheckout(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https"))
        return false;
    const QString checkoutHost = Settings::current().checkoutHost;
    if (url.host().isEmpty() || url.host().toLower() != checkoutHost.toLower())
        return false;
    if (!url.userInfo().isEmpty())
        return false;
    // QUrl gives -1 when the address names no port.
    if (url.port() != -1 && url.port() != 443)
        return false;
    // A bare host has an empty path and is refused; a single "/" after it is enough.
    return !url.path().isEmpty();
}

QCoro::Task<bool> ExternalUrlPolicy::openStripeCheckout(QString address)
{
    if (!isAllowedStripeCheckout(address))
        co_return false;
    co_return co_await open(address.trimmed());
}

QCoro::Task<bool> ExternalUrlPolicy::openTrustedHttps(QString address)
{
    const QString trimmed = address.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https"))
        co_return false;
    co_return co_await open(trimmed);
}

QCoro::Task<bool> ExternalUrlPolicy::open(QString address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        co_return false;
    co_return co_await url_launcher::launch(HostMessenger::current(), url);
}
