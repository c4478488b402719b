#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Where a browser sign-in may go: the backend's authentication address, `<backend base address>/auth/v1/`.
// The host reads the backend base address from the same settings as the app, without linking app code:
// VELMORA_BACKEND_URL, else "backend_url" of the settings file (VELMORA_SETTINGS_FILE, else
// "<config folder>/Velmora AI/settings.json"), else the loopback devbackend.
namespace host {

/// The backend base address from an environment and a settings file's contents, trailing slashes removed.
[[nodiscard]] QString backendUrlFromSettings(const QHash<QString, QString> &environment, const QByteArray &settingsFile);
/// The same, from this process's environment and settings file.
[[nodiscard]] QString backendUrlFromSettings();

/// `<backend>/auth/v1/`, ASCII letters lower-cased.
[[nodiscard]] QByteArray authBaseUrl(const QString &backendUrl);

/// True when the address's UTF-8 bytes start with `authBase`, ASCII letters compared without case.
[[nodiscard]] bool isApprovedAuthUrl(const QString &url, const QByteArray &authBase);

} // namespace host
