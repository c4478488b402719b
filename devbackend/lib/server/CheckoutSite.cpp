/*
 * Keeps the checkout host, whether it is served, and the devbackend's own base URL in one
 * process-wide value, which configure() replaces and the address builders read.
 */
#include "server/CheckoutSite.h"

#include <QUrl>

namespace devbackend {

namespace {

struct Site
{
    QString host = QStringLiteral("localhost");
    bool served = false;
    QString ownBaseUrl;
};

Site &site()
{
    // Built on first use, so a read before configure() finds localhost, not served, with an empty
    // base URL.
    static Site s;
    return s;
}

QString encoded(const QString &id)
{
    // An ID such as "a/b" becomes "a%2Fb" and stays one path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

void CheckoutSite::configure(const QString &host, bool served, const QString &ownBaseUrl)
{
    site() = Site{host.isEmpty() ? QStringLiteral("localhost") : host.toLower(), served, ownBaseUrl};
}

QString CheckoutSite::pageAddress(const QString &sessionId)
{
    return QStringLiteral("https://") + site().host + QLatin1String(kPagePath) + encoded(sessionId);
}

QString CheckoutSite::completionAddress(const QString &sessionId)
{
    return site().ownBaseUrl + QStringLiteral("/functions/v1/") + QLatin1String(kFunction) + QStringLiteral("?session=")
           + encoded(sessionId);
}

bool CheckoutSite::served()
{
    return site().served;
}

QString CheckoutSite::host()
{
    return site().host;
}

} // namespace devbackend
