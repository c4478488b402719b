/*
 * Hands the address to the shell launcher as a wide string and returns its result directly,
 * without a callback.
 */
#include "ShellExecuteBrowserLauncher.h"

#include "platform/windows/ShellBrowser.h"

namespace host {

bool ShellExecuteBrowserLauncher::open(const QString &url)
{
    return win::ShellBrowser::open(url.toStdWString());
}

std::unique_ptr<BrowserLauncher> createBrowserLauncher()
{
    return std::make_unique<ShellExecuteBrowserLauncher>();
}

} // namespace host
