#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

// The deep links the host keeps for the app and pushes as they come (`velmora.ai/auth_callback`).
class AuthCallbackClient
{
public:
    using LinkHandler = std::function<QCoro::Task<>(QString link)>;

    /// From now on every link the host pushes goes to onLink ("" for a push without text), each on its own; the
    /// host is answered when its handling ends. The handling tasks are kept here until they end. Replaces an
    /// earlier handler.
    static void listen(LinkHandler onLink);
    /// Every link the host kept, oldest first; the host forgets them. Throws HostChannelError when it refuses.
    [[nodiscard]] static QCoro::Task<QStringList> takePending();
};
