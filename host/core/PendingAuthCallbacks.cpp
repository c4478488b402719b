/*
 * Routes each incoming link either to a one-shot waiter or to a bounded queue. One mutex guards
 * the queue, waiter and channel, so the choice is made against a consistent view of all three.
 */
#include "core/PendingAuthCallbacks.h"

#include <QMutexLocker>

namespace host {

PendingAuthCallbacks &PendingAuthCallbacks::instance()
{
    static PendingAuthCallbacks store;
    return store;
}

void PendingAuthCallbacks::deliver(const QString &url)
{
    Waiter waiter;
    std::optional<engine::MethodChannel> channel;
    {
        QMutexLocker lock(&m_mutex);
        if (m_waiter) {
            // Emptied as it is taken, so a waiter receives at most one link.
            waiter = std::exchange(m_waiter, nullptr);
        } else {
            // Room is made before appending: with 32 links held, the oldest goes and the count
            // returns to 32.
            if (m_queue.size() >= kMaxQueued)
                m_queue.removeFirst();
            m_queue << url;
            // Copied for use after unlocking. A pushed link also stays queued until takeAll() or
            // overflow removes it.
            channel = m_channel;
        }
    }
    // Outside the lock: the waiter answers a channel call, and the push may come back into this store.
    if (waiter)
        waiter(url);
    else if (channel)
        channel->invokeWithoutReply(QStringLiteral("authCallback"), url);
}

void PendingAuthCallbacks::setWaiter(Waiter waiter)
{
    QMutexLocker lock(&m_mutex);
    m_waiter = std::move(waiter);
}

void PendingAuthCallbacks::clearWaiter()
{
    Waiter dropped;  // destroyed after the lock is released
    QMutexLocker lock(&m_mutex);
    dropped = std::exchange(m_waiter, nullptr);
}

bool PendingAuthCallbacks::hasWaiter() const
{
    QMutexLocker lock(&m_mutex);
    return bool(m_waiter);
}

QStringList PendingAuthCallbacks::takeAll()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_queue, {});
}

void PendingAuthCallbacks::setCallbackChannel(std::optional<engine::MethodChannel> channel)
{
    QMutexLocker lock(&m_mutex);
    m_channel = std::move(channel);
}

} // namespace host
