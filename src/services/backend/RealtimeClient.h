#pragma once

#include "core/JsonReaders.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class ClockTimer;
class RealtimeChannel;
class RealtimeSocket;

// The realtime websocket (Phoenix channels, serializer 1.0.0): connects while a channel is subscribed, sends a
// heartbeat every 30 s and counts a heartbeat left unanswered until the next one as a dead connection,
// reconnects after a drop with a back-off and joins the channels again. All waiting goes through the Clock.
class RealtimeClient : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHeartbeatInterval{30'000};
    /// How long opening the socket may take before it is given up and tried again.
    static constexpr std::chrono::milliseconds kOpenTimeout{10'000};
    /// How long a connection must stay up after a channel joined on it before the next drop waits the shortest
    /// step again: a server that answers the join and drops at once is dialled with the growing back-off.
    static constexpr std::chrono::milliseconds kSteadyAfterJoin{10'000};

    /// socketUrl: ws(s)://<host>/realtime/v1/websocket?apikey=<anonymous key>&vsn=1.0.0. accessToken: the token
    /// joins carry (the session's, else the anonymous key).
    RealtimeClient(QUrl socketUrl, QString accessToken, QObject *parent = nullptr);
    ~RealtimeClient() override;

    /// The channel for topic "realtime:<name>", made on first use and kept until removeChannel.
    [[nodiscard]] RealtimeChannel *channel(const QString &name);
    /// Leaves and deletes the channel; the connection closes when no channel is left.
    void removeChannel(RealtimeChannel *channel);
    /// Later joins carry token; joined channels are sent it now (the `access_token` message).
    void setAccessToken(const QString &token);
    [[nodiscard]] QString accessToken() const { return m_accessToken; }
    [[nodiscard]] bool isConnected() const { return m_connected; }
    /// Connections opened so far, the first one included.
    [[nodiscard]] int connectionCount() const { return m_connectionCount; }
    /// Times the socket was dialled so far, whether it connected or not.
    [[nodiscard]] int dialCount() const { return m_dialCount; }
    /// A heartbeat has gone out and its answer has not come yet.
    [[nodiscard]] bool awaitingHeartbeat() const { return !m_pendingHeartbeat.isEmpty(); }

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    friend class RealtimeChannel;
    void ensureConnected();
    void openSocket();
    void onConnected();
    void onDisconnected();
    void onTextMessage(const QString &text);
    void heartbeat();
    void scheduleReconnect();
    /// A channel's join was answered ok: once the connection has lived kSteadyAfterJoin past it, the next drop
    /// waits the shortest step again.
    void joinSucceeded();
    void push(const QString &topic, const QString &event, json::Json payload, const QString &ref,
              const QString &joinRef = {});
    [[nodiscard]] QString nextRef();
    void closeIfIdle();

    QUrl m_url;
    QString m_accessToken;
    std::unique_ptr<RealtimeSocket> m_socket;
    QList<RealtimeChannel *> m_channels;
    bool m_connected = false;
    bool m_opening = false;
    quint64 m_ref = 0;
    QString m_pendingHeartbeat;
    int m_reconnectAttempts = 0;
    int m_connectionCount = 0;
    int m_dialCount = 0;
    std::unique_ptr<ClockTimer> m_heartbeatTimer;
    std::unique_ptr<ClockTimer> m_reconnectTimer;
    std::unique_ptr<ClockTimer> m_openTimer;
    std::unique_ptr<ClockTimer> m_steadyTimer;
};
