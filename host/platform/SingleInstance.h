#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace host {

// One running instance per user session. A later start hands its deep link to the running instance and ends.
class SingleInstance
{
public:
    /// Runs in the running instance for every later start; `deepLink` is empty when that start brought none or
    /// its frame was refused. The window should come to the front either way.
    using LaterStart = std::function<void(const QString &deepLink)>;

    virtual ~SingleInstance() = default;

    /// True: this process is now the running instance and already listens for later starts, which reach
    /// `onLaterStart` from the event loop. False: another instance runs and has been handed `deepLink` (which may
    /// be empty); the caller ends with exit code 0.
    [[nodiscard]] virtual bool claim(const QString &deepLink, LaterStart onLaterStart) = 0;
};

[[nodiscard]] std::unique_ptr<SingleInstance> createSingleInstance();

} // namespace host
