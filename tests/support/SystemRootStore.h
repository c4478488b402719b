#pragma once

#include <QFile>
#include <QSslCertificate>
#include <QString>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wincrypt.h>
#endif

// The user's store of trusted root certificates. wine's Schannel takes no extra CA from a TLS configuration, so the
// Windows runs under wine put each development CA there instead, as a machine that trusts it would have it (on
// Windows itself the system asks the user first; nothing here is for a real desktop).
namespace system_root_store {

/// Adds the first certificate of the PEM file to the current user's root store; false when it could not. A no-op
/// that succeeds where the system has no such store (Linux, whose TLS takes the extra CA itself).
[[nodiscard]] inline bool trust(const QString &pemFile)
{
#ifdef Q_OS_WIN
    QFile file(pemFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty())
        return false;
    const QByteArray der = certificates.first().toDer();
    return CertAddEncodedCertificateToSystemStoreW(L"Root", reinterpret_cast<const BYTE *>(der.constData()),
                                                   DWORD(der.size()));
#else
    Q_UNUSED(pemFile);
    return true;
#endif
}

} // namespace system_root_store
