#pragma once

#include "model/DevJson.h"
#include "model/State.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

class QWebSocket;

namespace devbackend {

class Sessions;

// The realtime service's websocket: Phoenix channels (JSON objects with vsn 1.0.0, arrays with 2.0.0), joins with
// postgres_changes subscriptions, heartbeats, access-token updates, and the postgres_changes events of table
// changes, delivered only to subscribers whose token may read the row.
class Realtime : public QObject
{
    Q_OBJECT

public:
    Realtime(State &state, Sessions &sessions, QObject *parent = nullptr);
    ~Realtime() override;

    /// Takes a socket the HTTP server upgraded; refuses it (close code 1008) without a valid API key.
    void adopt(std::unique_ptr<QWebSocket> socket);
    /// Sends the change to every subscription it matches.
    void publish(const State::RowChange &change);
    /// Cuts every connection: `abort` drops them as a network failure would, else they are closed politely.
    int dropAll(bool abort);
    [[nodiscard]] int connectionCount() const { return int(m_connections.size()); }

    /// From now on every connection is cut (as a network failure would) right after a join is answered: a
    /// server that takes the client in and then falls over.
    void setDropAfterJoin(bool drop) { m_dropAfterJoin = drop; }
    /// Sends count UPDATE events of the given changes in turn (each row as if written again), spread evenly over
    /// spread; one under way is replaced. count 0 stops it.
    void flood(std::vector<State::RowChange> changes, qint64 count, std::chrono::milliseconds spread);
    [[nodiscard]] qint64 floodLeft() const { return m_flood.left; }

private:
    struct Subscription
    {
        qint64 id = 0;
        QString event;
        QString schema;
        QString table;
        QString filter;        // as given, echoed in the join reply
        QString filterColumn;
        QString filterOp;
        QStringList filterValues;
    };
    struct Channel
    {
        QString joinRef;
        Json claims;
        std::vector<Subscription> subscriptions;
    };
    struct Connection
    {
        QWebSocket *socket = nullptr;
        bool arrays = false;   // vsn 2.0.0
        QHash<QString, Channel> channels;
    };

    void onMessage(Connection *connection, const QString &text);
    void join(Connection *connection, const QString &topic, const Json &joinRef, const Json &ref, const Json &payload);
    void send(Connection *connection, const QString &topic, const QString &event, const Json &payload,
              const Json &ref, const Json &joinRef = nullptr);
    void reply(Connection *connection, const QString &topic, const Json &ref, const Json &joinRef, const QString &status,
               const Json &response);
    /// The claims of a token, or the reason it is refused.
    bool checkToken(const QString &token, Json *claims, QString *reason) const;
    [[nodiscard]] bool mayRead(const Channel &channel, const QString &table, const Json &record) const;
    static bool filterMatches(const Subscription &subscription, const Json &record);
    void forget(QWebSocket *socket);

    void floodStep();

    State &m_state;
    Sessions &m_sessions;
    std::vector<std::unique_ptr<Connection>> m_connections;
    bool m_dropAfterJoin = false;
    struct Flood
    {
        std::vector<State::RowChange> changes;
        qint64 count = 0;
        qint64 left = 0;
        std::chrono::milliseconds spread{0};
        QElapsedTimer started;
        QTimer *timer = nullptr;
    } m_flood;
};

} // namespace devbackend
