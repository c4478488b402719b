#pragma once

#include "services/AppReleaseGate.h"

#include <QCoroTask>

#include <functional>
#include <optional>

// Reads the release rules once per start and opens a release's download address.
class AppReleaseService
{
public:
    /// The rules of the "windows" platform, or nothing when they cannot be read within 5 s. Never throws.
    [[nodiscard]] static QCoro::Task<std::optional<AppReleaseGate>> fetch();

    /// Hands a trusted https download address to the desktop's URL opener, started and not waited for.
    /// Anything else is refused silently. Never throws.
    [[nodiscard]] static QCoro::Task<> openDownload(QString address);

    /// True when the address may be handed on: https, a host, no user information, one of the trusted hosts.
    [[nodiscard]] static std::optional<QUrl> trustedDownloadUrl(const QString &address);

    // Test seams: what runs the outside program, and what reads the rules.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;
    static void setLauncherForTesting(Launcher launcher);
    using Fetcher = std::function<QCoro::Task<std::optional<AppReleaseGate>>()>;
    static void setFetcherForTesting(Fetcher fetcher);
};
