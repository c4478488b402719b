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
};

} // namespace devbackend
