#pragma once

#include "engine/MethodChannel.h"

#include <QMutex>
#include <QStringList>

#include <functional>
#include <optional>

namespace host {

// Every deep link the host receives goes through this one store: it either completes the browser sign-in that
// waits for it, or is kept for the app (and pushed to it once the app's callback channel exists).
//
// The app takes the queue once, when its login screen opens, yet every later link is queued as well; so the queue
// keeps only the newest kMaxQueued links, or a page opening deep links in a loop would grow it without end.
class PendingAuthCallbacks
{
public:
    using Waiter = std::function<void(const QString &url)>;

    /// The most links kept for the app; a newer one pushes out the oldest.
    static constexpr qsizetype kMaxQueued = 32;

    PendingAuthCallbacks() = default;
    PendingAuthCallbacks(const PendingAuthCallbacks &) = delete;
    PendingAuthCallbacks &operator=(const PendingAuthCallbacks &) = delete;

    /// The process's store.
    [[nodiscard]] static PendingAuthCallbacks &instance();

    /// A waiting sign-in takes the link and nothing else sees it; otherwise it is queued (the oldest dropped past
    /// kMaxQueued) and, when the callback channel exists, also sent to the app as "authCallback" without waiting for
    /// an answer.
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
