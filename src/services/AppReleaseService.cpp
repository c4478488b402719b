/*
 * Asks the backend for the release rules and starts the system opener on a download address. An
 * address reaches startDetached() only after trustedDownloadUrl() has accepted it. Both outside
 * effects, the process start and the backend call, go through process-wide hooks that stay in
 * place until they are set again.
 */
#include "services/AppReleaseService.h"

#include "core/AppConstants.h"
#include "core/Settings.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"

#include <QProcess>
#include <QUrl>

namespace {

constexpr std::chrono::milliseconds kFetchLimit{5000};

// An empty function tests false, so setting an empty one brings back the real process start or
// backend call.
AppReleaseService::Launcher g_launcher;
AppReleaseService::Fetcher g_fetcher;

bool startDetached(const QString &program, const QStringList &arguments)
{
    if (g_launcher)
        return g_launcher(program, arguments);
    return QProcess::startDetached(program, arguments);
}

} // namespace

void AppReleaseService::setLauncherForTesting(Launcher launcher)
{
    g_launcher = std::move(launcher);
}

void AppReleaseService::setFetcherForTesting(Fetcher fetcher)
{
    g_fetcher = std::move(fetcher);
}

std::optional<QUrl> AppReleaseService::trustedDownloadUrl(const QString &address)
{
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it, so the
    // checks below judge the address as it was written.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    if (!Settings::current().trustedDownloadHosts.contains(url.host().toLower()))
        return std::nullopt;
    return url;
}

QCoro::Task<> AppReleaseService::openDownload(QString address)
{
    const auto url = trustedDownloadUrl(address);
    if (!url)
        co_return;
    // The desktop's opener hands a web address to the default browser; it is started, never waited for.
    startDetached(QString::fromLatin1("xdg-open"), {url->toString(QUrl::FullyEncoded)});
    co_return;
}

QCoro::Task<std::optional<AppReleaseGate>> AppReleaseService::fetch()
{
    if (g_fetcher)
        co_return co_await g_fetcher();
    try {
        // Before sign-in: the call goes out with the anonymous key and waits for no saved session.
        json::Json params = json::Json::object();
        params["p_platform"] = app_constants::kPlatform;
        const json::Json answer =
            co_await DesktopAuthService::client().rpc(QString::fromLatin1("get_app_release_gate"), params, kFetchLimit);
        // All three conditions must hold; otherwise the caller gets nothing, rather than a gate
        // filled with default "0.0.0" versions that would read as real rules.
        if (answer.is_object() && json::flagAt(answer, "success") && json::at(answer, "data").is_object())
            co_return AppReleaseGate::fromJson(json::at(answer, "data"));
    } catch (...) {
        // Unreadable rules never block the app.
    }
    co_return std::nullopt;
}
