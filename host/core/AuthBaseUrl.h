#pragma once

#include <QByteArray>
#include <QString>

// Where a browser sign-in may go: the backend's authentication address, `<backend base address>/auth/v1/`. The
// base address comes from the settings reader the app uses too, so both name the same backend.
namespace host {

/// `<backend>/auth/v1/`, ASCII letters lower-cased.
[[nodiscard]] QByteArray authBaseUrl(const QString &backendUrl);

/// True when the address's UTF-8 bytes start with `authBase`, ASCII letters compared without case.
[[nodiscard]] bool isApprovedAuthUrl(const QString &url, const QByteArray &authBase);

} // namespace host
