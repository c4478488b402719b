#pragma once

// The app's process-wide seams as scopes (see SeamScope): each puts back what was there before it.

#include "SeamScope.h"
#include "core/Clock.h"
#include "core/HostChannels.h"
#include "core/Settings.h"
#include "services/AppReleaseService.h"
#include "services/DesktopAuthService.h"

namespace app_seams {

/// The process-wide clock is `clock` for the scope; the system clock after.
[[nodiscard]] inline SeamScope clock(Clock &clock)
{
    return SeamScope([&clock]() { Clock::setInstance(&clock); }, []() { Clock::setInstance(nullptr); });
}

/// The process-wide settings are `settings` for the scope; the ones before after.
[[nodiscard]] inline SeamScope settings(const Settings &settings)
{
    return SeamScope(SeamScope::Arm([settings]() -> std::function<void()> {
        const Settings before = Settings::current();
        Settings::setCurrent(settings);
        return [before]() { Settings::setCurrent(before); };
    }));
}

/// The auth service talks through `client` for the scope; through `after` (none: the default client) after.
[[nodiscard]] inline SeamScope authClient(BackendClient *client, BackendClient *after = nullptr)
{
    return SeamScope([client]() { DesktopAuthService::setClientForTesting(client); },
                     [after]() { DesktopAuthService::setClientForTesting(after); });
}

/// The app's end of the host channels is `messenger` for the scope; `after` (none: the engine's own) after.
[[nodiscard]] inline SeamScope hostMessenger(engine::BinaryMessenger *messenger,
                                             engine::BinaryMessenger *after = nullptr)
{
    return SeamScope([messenger]() { host_channels::setMessengerForTesting(messenger); },
                     [after]() { host_channels::setMessengerForTesting(after); });
}

/// Programs the release service would start go to `launcher` for the scope; to the real launcher after. A
/// launcher that records into the test's locals must not outlive them, which a failing check would otherwise make
/// it do.
[[nodiscard]] inline SeamScope releaseLauncher(AppReleaseService::Launcher launcher)
{
    return SeamScope([launcher]() { AppReleaseService::setLauncherForTesting(launcher); },
                     []() { AppReleaseService::setLauncherForTesting({}); });
}

} // namespace app_seams
