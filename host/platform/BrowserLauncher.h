#pragma once

#include <QString>

#include <memory>

namespace host {

// Opens an address in the user's default browser.
class BrowserLauncher
{
public:
    virtual ~BrowserLauncher() = default;

    /// False when the browser could not be started.
    [[nodiscard]] virtual bool open(const QString &url) = 0;
};

[[nodiscard]] std::unique_ptr<BrowserLauncher> createBrowserLauncher();

} // namespace host
