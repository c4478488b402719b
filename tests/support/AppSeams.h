#pragma once

// The app's process-wide seams as scopes (see SeamScope): each puts back what was there before it.

#include "SeamScope.h"
#include "core/Clock.h"
#include "core/HostChannels.h"
#include "core/Settings.h"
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
    const Settings before = Settings::current();
    return SeamScope([settings]() { Settings::setCurrent(settings); }, [before]() { Settings::setCurrent(before); });
}

/// The auth service talks through `client` for the scope; through none after.
[[nodiscard]] inline SeamScope authClient(BackendClient *client)
{
    return SeamScope([client]() { DesktopAuthService::setClientForTesting(client); },
                     []() { DesktopAuthService::setClientForTesting(nullptr); });
}

/// The app's end of the host channels is `messenger` for the scope; the engine's own after.
[[nodiscard]] inline SeamScope hostMessenger(engine::BinaryMessenger *messenger)
{
    return SeamScope([messenger]() { host_channels::setMessengerForTesting(messenger); },
                     []() { host_channels::setMessengerForTesting(nullptr); });
}

} // namespace app_seams
