#include "features/workspace/suggestions/SuggestionLinks.h"

#include "UrlLauncherPlugin.h"
#include "core/channels/HostMessenger.h"

namespace {

std::function<void(QUrl)> g_launcher;

} // namespace

std::optional<QUrl> SuggestionLinks::webLink(const QString &text)
{
    // Tolerant: a raw space or "|" in a path or query (a place name in a map link) is percent-encoded rather
    // than refused; the checks below still hold for what it made of the text.
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    return url;
}

std::optional<QUrl> SuggestionLinks::telLink(const QString &phone)
{
    const QString number = phone.trimmed();
    bool hasDigit = false;
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            hasDigit = true;
        else if (!QStringLiteral("+-() ").contains(c))
            return std::nullopt;
    }
    if (!hasDigit)
        return std::nullopt;
    QString compact = number;
    compact.remove(QLatin1Char(' '));
    return QUrl(QStringLiteral("tel:") + compact);
}

QCoro::Task<> SuggestionLinks::launch(QUrl url)
{
    if (g_launcher) {
        g_launcher(url);
        co_return;
    }
    try {
        (void)co_await url_launcher::launch(HostMessenger::current(), url);
    } catch (...) {
        // nothing to show: a link that does not open stays closed
    }
}

void SuggestionLinks::setLauncherForTesting(std::function<void(QUrl)> launcher)
{
    g_launcher = std::move(launcher);
}
