#pragma once

#include "platform/BrowserLauncher.h"

namespace host {

// The default browser through ShellExecuteW.
class ShellExecuteBrowserLauncher : public BrowserLauncher
{
public:
    [[nodiscard]] bool open(const QString &url) override;
};

} // namespace host
