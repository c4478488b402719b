#pragma once

#include "services/backend/PostgresChange.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class ClockTimer;
class RealtimeClient;

// One channel of the realtime connection, listening to row changes of the tables it names. Made by
// RealtimeClient::channel; the client owns it. Once subscribed it stays joined: after a dropped connection, a
// refused or timed-out join or a channel error on the server it joins again, with a back-off, until
// unsubscribe().
class RealtimeChannel : public QObject
{
    Q_OBJECT
public:
    enum class State { Closed, Joining, Joined, Errored, Leaving };
    Q_ENUM(State)

    /// How long a join may wait for the server's reply before it counts as failed and is tried again.
    static constexpr std::chrono::milliseconds kJoinTimeout{10'000};

    ~RealtimeChannel() override;

    /// Listens to event ("INSERT", "UPDATE", "DELETE" or "*") on schema.table, only for rows matching filter
    /// (PostgREST syntax, "user_id=eq.42"; empty for all rows). Takes effect at the next join.
    RealtimeChannel &onPostgresChanges(QString event, QString schema, QString table, QString filter = {});
    /// Joins now, or as soon as the connection is up.
    void subscribe();
    /// Leaves the channel; it delivers nothing more and does not join again.
    void unsubscribe();

    [[nodiscard]] QString topic() const { return m_topic; }
    [[nodiscard]] State state() const { return m_state; }
    /// Times the channel was joined, counting every re-join after a drop.
    [[nodiscard]] int joinCount() const { return m_joinCount; }

Q_SIGNALS:
    /// A row change that matches one of the listeners' event, schema and table.
    void postgresChange(const PostgresChange &change);
    void stateChanged(RealtimeChannel::State state);

private:
    friend class RealtimeClient;
    struct Binding
    {
        QString event;
        QString schema;
        QString table;
        QString filter;
        std::optional<qint64> serverId;  // the id the join reply gave it; changes name the ids they are for
    };

    RealtimeChannel(RealtimeClient *client, QString topic);
    void sendJoin();
    void handleMessage(const QString &event, const json::Json &payload, const QString &ref);
    void connectionLost();
    void sendAccessToken(const QString &token);
    void setState(State state);
    void scheduleRejoin();
    void deliver(const json::Json &payload);

    RealtimeClient *m_client;
    QString m_topic;
    QList<Binding> m_bindings;
    State m_state = State::Closed;
    bool m_wanted = false;   // subscribed and not unsubscribed
    QString m_joinRef;
    int m_joinCount = 0;
    int m_rejoinAttempts = 0;
    std::unique_ptr<ClockTimer> m_joinTimer;
    std::unique_ptr<ClockTimer> m_rejoinTimer;
};
