#pragma once

#include "platform/BrowserLauncher.h"

namespace host {

// The desktop's URL opener (xdg-open) through QDesktopServices.
class DesktopServicesBrowserLauncher : public BrowserLauncher
{
public:
    [[nodiscard]] bool open(const QString &url) override;
};

} // namespace host
