/*
 * Adds the CAs from a settings file to the system's, but only for requests to the REST API's own
 * origin, and only when that is https on this computer; otherwise the caller gets no
 * configuration.
 */
#include "core/DevExtraCa.h"

#include "core/Settings.h"

#include <QHostAddress>
#include <QSslCertificate>

namespace {

bool isOnThisComputer(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only an IP literal parses here; other names give a null address and are not looked up.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // A missing port counts as 443, so localhost and localhost:443 match.
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(443) == b.port(443);
}

} // namespace

std::optional<QSslConfiguration> DevExtraCa::configurationFor(const QUrl &url, const Settings &settings)
{
    if (settings.devExtraCaFile.isEmpty())
        return std::nullopt;
    const QUrl base(settings.restApiBaseUrl);
    if (base.scheme() != QLatin1String("https") || !isOnThisComputer(base) || !sameOrigin(url, base))
        return std::nullopt;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(settings.devExtraCaFile, QSsl::Pem);
    if (extra.isEmpty())
        return std::nullopt;
    // Setting CAs on a configuration ends Qt's loading of the system's on demand, so they are named here too.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return configuration;
}
