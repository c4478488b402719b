#pragma once

#include <QString>

namespace devbackend {

// How the devbackend is started (the program's command-line options).
struct DevBackendOptions
{
    static constexpr quint16 kDefaultPort = 54321;

    quint16 port = kDefaultPort;  // 0: any free port
    QString dataDir;              // empty: state only in memory
    QString seedPath;             // empty: the compiled-in seed
    QString tlsCertificate;       // PEM; with tlsKey, the listener speaks https
    QString tlsKey;

    // The development checkout pages (server/CheckoutSite.h): served over TLS on checkoutPort of 127.0.0.1 and ::1
    // when a certificate is given and the port can be taken; 0 turns the listener off.
    QString checkoutHost = QStringLiteral("localhost");
    quint16 checkoutPort = 443;
    QString checkoutCertificate;  // PEM
    QString checkoutKey;
};

} // namespace devbackend
