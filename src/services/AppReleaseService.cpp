#include "services/AppReleaseService.h"

#include "core/Settings.h"

#include <QProcess>
#include <QUrl>

namespace {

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
    co_return std::nullopt;
}
