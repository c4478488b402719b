#pragma once

// A network access manager that counts the requests it has sent and the replies it has ended, for a client under
// test: "the late answer arrived and was dropped" can then be checked once it has arrived, not after a pause that
// hopes it has.

#include "PositiveWait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

class WatchedNetwork : public QNetworkAccessManager
{
public:
    WatchedNetwork()
    {
        connect(this, &QNetworkAccessManager::finished, this, [this]() { ++m_ended; });
    }

    /// Requests sent so far.
    [[nodiscard]] int startedCount() const { return m_started; }
    /// Replies ended so far, answered, failed or aborted.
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

    /// Waits until every request sent has ended, including those the handling of an answer sends in turn.
    [[nodiscard]] bool waitUntilIdle(std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        do {
            if (!positive_wait::until([this]() { return m_ended >= m_started; }, bound))
                return false;
            settle();
        } while (m_ended < m_started);
        return true;
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        ++m_started;
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }

private:
    static void settle()
    {
        positive_wait::drainPostedEvents();
        positive_wait::drainPostedEvents();
    }

    int m_started = 0;
    int m_ended = 0;
};
