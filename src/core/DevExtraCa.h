#pragma once

#include <QSslConfiguration>
#include <QUrl>

#include <optional>

struct Settings;

// The development REST API speaks https with a certificate of a CA made on this machine at set-up
// (scripts/dev-tls). The app trusts that CA beside the system's, never in place of them and never by switching
// verification off, and only for requests to the REST API base's own origin when that base is an https address
// on this computer: a development file can never vouch for a server elsewhere.
class DevExtraCa
{
public:
    /// The TLS configuration for a request to `url`: Qt's default with the CA of settings.devExtraCaFile added
    /// when it applies (see above) and the file holds a certificate; none (Qt's default as it is) otherwise.
    [[nodiscard]] static std::optional<QSslConfiguration> configurationFor(const QUrl &url, const Settings &settings);
};
