#pragma once

#include "engine/MethodChannel.h"

#include <QMutex>
#include <QStringList>

#include <functional>
#include <optional>

namespace host {

// Every deep link the host receives goes through this one store: it either completes the browser sign-in that
// waits for it, or is kept for the app (and pushed to it once the app's callback channel exists).
class PendingAuthCallbacks
{
public:
    using Waiter = std::function<void(const QString &url)>;

    PendingAuthCallbacks() = default;
    PendingAuthCallbacks(const PendingAuthCallbacks &) = delete;
    PendingAuthCallbacks &operator=(const PendingAuthCallbacks &) = delete;

    /// The process's store.
    [[nodiscard]] static PendingAuthCallbacks &instance();

    /// A waiting sign-in takes the link and nothing else sees it; otherwise it is queued and, when the callback
    /// channel exists, also sent to the app as "authCallback" without waiting for an answer.
    void deliver(const QString &url);
    /// Makes `waiter` the one that the next link goes to, replacing any earlier one.
    void setWaiter(Waiter waiter);
    /// Forgets the waiter, if any, without calling it.
    void clearWaiter();
    [[nodiscard]] bool hasWaiter() const;
    /// The queued links, oldest first; the queue is left empty.
    [[nodiscard]] QStringList takeAll();
    /// The channel links are pushed on; none (the default) while the app that owns it is not running.
    void setCallbackChannel(std::optional<engine::MethodChannel> channel);

private:
    mutable QMutex m_mutex;
    QStringList m_queue;
    Waiter m_waiter;
    std::optional<engine::MethodChannel> m_channel;
};

} // namespace host
