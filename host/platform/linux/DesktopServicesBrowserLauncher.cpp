/*
 * Parses the address first and answers false for an invalid one, an empty string included, without
 * asking the desktop; otherwise QDesktopServices decides the answer.
 */
#include "platform/linux/DesktopServicesBrowserLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace host {

bool DesktopServicesBrowserLauncher::open(const QString &url)
{
    const QUrl parsed(url);
    if (!parsed.isValid())
        return false;
    return QDesktopServices::openUrl(parsed);
}

std::unique_ptr<BrowserLauncher> createBrowserLauncher()
{
    return std::make_unique<DesktopServicesBrowserLauncher>();
}

} // namespace host
