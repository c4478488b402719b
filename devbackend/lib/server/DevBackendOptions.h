#pragma once

#include <QDate>
#include <QString>

namespace devbackend {

// How the devbackend is started (the program's command-line options).
struct DevBackendOptions
{
    static constexpr quint16 kDefaultPort = 54321;
    static constexpr quint16 kDefaultRestApiTlsPort = 54322;

    quint16 port = kDefaultPort;  // 0: any free port
    QString dataDir;              // empty: state only in memory
    QString seedPath;             // empty: the compiled-in seed
    QDate demoToday;              // the day the demo data is dated to; invalid: the computer's date
    QString tlsCertificate;       // PEM; with tlsKey, the listener speaks https
    QString tlsKey;
    // The maker's REST API over https on a listener of its own, as the app's development settings expect: a folder
    // made by scripts/dev-tls (server.pem, server.key); empty: no such listener.
    QString restApiTlsDir;
    quint16 restApiTlsPort = kDefaultRestApiTlsPort;  // 0: any free port

    // The development checkout pages (server/CheckoutSite.h): served over TLS on checkoutPort of 127.0.0.1 and ::1
    // when a certificate is given and the port can be taken; 0 turns the listener off.
    QString checkoutHost = QStringLiteral("localhost");
    quint16 checkoutPort = 443;
    QString checkoutCertificate;  // PEM
    QString checkoutKey;
    // The authority that signed checkoutCertificate (scripts/dev-tls: ca.pem), which the start-up note tells the
    // user to trust; empty: the note names the certificate's issuer instead.
    QString checkoutAuthority;

    // One line "METHOD path" appended here for every request the listeners take, websocket upgrades included, so a
    // test that drives the app from outside (the Windows program under wine) sees what the app asked; empty: none.
    QString requestLog;
};

} // namespace devbackend
