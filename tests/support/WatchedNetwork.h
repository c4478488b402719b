#pragma once

// A network access manager that counts the requests it has sent and the replies it has ended, for a client under
// test: "the late answer arrived and was dropped" can then be checked once it has arrived, not after a pause that
// hopes it has.

#include "PositiveWait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QHash>

class WatchedNetwork : public QNetworkAccessManager
{
public:
    ~WatchedNetwork() override
    {
        // The manager deletes its replies in its own destructor, after this part of it is gone: they must not
        // report to it then.
        for (QNetworkReply *reply : findChildren<QNetworkReply *>())
            disconnect(reply, nullptr, this, nullptr);
    }

    /// Requests sent so far.
    [[nodiscard]] int startedCount() const { return m_started; }
    /// Replies ended so far: answered, failed, aborted, or deleted by their caller before they ended.
    [[nodiscard]] int endedCount() const { return m_ended; }

    /// Waits until `count` replies have ended in all, then runs what their ends queued (a task resumes from the
    /// event loop after its reply), so whatever they lead to has happened.
    [[nodiscard]] bool waitUntilEnded(int count, std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        if (!positive_wait::until([this, count]() { return m_ended >= count; }, bound))
            return false;
        settle();
        return true;
    }

    /// Waits until every request sent to a path starting with pathPrefix (every request, when empty) has ended,
    /// including those the handling of an answer sends in turn.
    [[nodiscard]] bool waitUntilIdle(const QString &pathPrefix = {},
                                     std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        const auto idle = [this, pathPrefix]() {
            for (const QString &path : std::as_const(m_running))
                if (path.startsWith(pathPrefix))
                    return false;
            return true;
        };
        do {
            if (!positive_wait::until(idle, bound))
                return false;
            settle();
        } while (!idle());
        return true;
    }

    /// Ends every request still running (one a backend sits on, one its client stopped waiting for), so a
    /// manager kept for several tests starts each with none of the last one's.
    void abortRunning()
    {
        const QList<QObject *> running = m_running.keys();
        for (QObject *reply : running)
            if (auto *networkReply = qobject_cast<QNetworkReply *>(reply))
                networkReply->abort();
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
        ++m_started;
        m_running.insert(reply, request.url().path());
        connect(reply, &QNetworkReply::finished, this, [this, reply]() { end(reply); });
        connect(reply, &QObject::destroyed, this, [this, reply]() { end(reply); });
        return reply;
    }

private:
    void end(QObject *reply)
    {
        if (m_running.remove(reply) > 0)
            ++m_ended;
    }
    static void settle()
    {
        positive_wait::drainPostedEvents();
        positive_wait::drainPostedEvents();
    }

    int m_started = 0;
    int m_ended = 0;
    QHash<QObject *, QString> m_running;  // each running reply with its request's path
};
