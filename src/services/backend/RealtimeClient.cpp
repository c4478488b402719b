#include "services/backend/RealtimeClient.h"

#include "core/Clock.h"
#include "services/backend/BackendTransport.h"
#include "services/backend/RealtimeChannel.h"
#include "services/backend/RealtimeSocket.h"

#include <algorithm>
#include <array>

namespace {

// Waits before reconnecting after a drop; the last one repeats while the server stays away.
constexpr std::array<std::chrono::milliseconds, 4> kReconnectDelays{
    std::chrono::milliseconds(1000), std::chrono::milliseconds(2000), std::chrono::milliseconds(5000),
    std::chrono::milliseconds(10'000)};

QString refText(const json::Json &value)
{
    return value.is_null() ? QString() : json::text(value);
}

} // namespace

RealtimeClient::RealtimeClient(QUrl socketUrl, QString accessToken, QObject *parent)
    : QObject(parent), m_url(std::move(socketUrl)), m_accessToken(std::move(accessToken)),
      m_socket(createRealtimeSocket())
{
    // A change event carries one row; the socket would otherwise gather a message of up to 2 GB before it hands
    // it over. A larger one closes the socket, and the channels join again as after any drop.
    m_socket->setMaxIncomingMessageSize(BackendTransport::kDataAnswerLimit);
    connect(m_socket.get(), &RealtimeSocket::connected, this, &RealtimeClient::onConnected);
    connect(m_socket.get(), &RealtimeSocket::disconnected, this, &RealtimeClient::onDisconnected);
    connect(m_socket.get(), &RealtimeSocket::textMessageReceived, this, &RealtimeClient::onTextMessage);
}

RealtimeClient::~RealtimeClient()
{
    // Channels are children; stop them from calling back into a half-destroyed client.
    m_reconnectTimer.reset();
    m_heartbeatTimer.reset();
    m_openTimer.reset();
    m_steadyTimer.reset();
    for (RealtimeChannel *channel : std::as_const(m_channels))
        channel->m_wanted = false;
    m_socket->disconnect(this);
}

RealtimeChannel *RealtimeClient::channel(const QString &name)
{
    const QString topic = QStringLiteral("realtime:") + name;
    for (RealtimeChannel *channel : std::as_const(m_channels))
        if (channel->topic() == topic)
            return channel;
    auto *channel = new RealtimeChannel(this, topic);
    channel->setParent(this);
    m_channels.append(channel);
    return channel;
}

void RealtimeClient::removeChannel(RealtimeChannel *channel)
{
    if (!channel || !m_channels.contains(channel))
        return;
    channel->unsubscribe();
    m_channels.removeAll(channel);
    channel->deleteLater();
    closeIfIdle();
}

void RealtimeClient::setAccessToken(const QString &token)
{
    m_accessToken = token;
    for (RealtimeChannel *channel : std::as_const(m_channels))
        channel->sendAccessToken(token);
}

void RealtimeClient::ensureConnected()
{
    if (m_connected || m_opening || (m_reconnectTimer && m_reconnectTimer->isActive()))
        return;
    openSocket();
}

void RealtimeClient::openSocket()
{
    m_reconnectTimer.reset();
    m_opening = true;
    ++m_dialCount;
    m_openTimer = Clock::instance().startTimer(kOpenTimeout, false, this, [this]() {
        if (m_opening)
            m_socket->abort();
    });
    m_socket->open(m_url);
}

void RealtimeClient::onConnected()
{
    m_openTimer.reset();
    m_opening = false;
    m_connected = true;
    ++m_connectionCount;
    // The back-off is not reset here: a server that accepts and drops at once would be dialled every second for
    // ever. A channel that joins proves the connection (joinSucceeded).
    m_pendingHeartbeat.clear();
    m_heartbeatTimer = Clock::instance().startTimer(kHeartbeatInterval, true, this, [this]() { heartbeat(); });
    Q_EMIT connectedChanged(true);
    for (RealtimeChannel *channel : std::as_const(m_channels))
        if (channel->m_wanted)
            channel->sendJoin();
}

void RealtimeClient::onDisconnected()
{
    if (!m_connected && !m_opening)
        return;
    const bool wasConnected = m_connected;
    m_connected = false;
    m_opening = false;
    m_openTimer.reset();
    m_heartbeatTimer.reset();
    m_steadyTimer.reset();
    m_pendingHeartbeat.clear();
    for (RealtimeChannel *channel : std::as_const(m_channels))
        channel->connectionLost();
    if (wasConnected)
        Q_EMIT connectedChanged(false);
    if (std::any_of(m_channels.cbegin(), m_channels.cend(), [](const RealtimeChannel *c) { return c->m_wanted; }))
        scheduleReconnect();
}

void RealtimeClient::joinSucceeded()
{
    // Not at the join itself: a server that answers it and drops was redialled every second (23 times in 20 s).
    if (m_steadyTimer && m_steadyTimer->isActive())
        return;
    m_steadyTimer = Clock::instance().startTimer(kSteadyAfterJoin, false, this, [this]() { m_reconnectAttempts = 0; });
}

void RealtimeClient::scheduleReconnect()
{
    if (m_reconnectTimer && m_reconnectTimer->isActive())
        return;
    const auto index = std::min<size_t>(size_t(m_reconnectAttempts), kReconnectDelays.size() - 1);
    ++m_reconnectAttempts;
    m_reconnectTimer = Clock::instance().startTimer(kReconnectDelays[index], false, this, [this]() { openSocket(); });
}

void RealtimeClient::heartbeat()
{
    if (!m_connected)
        return;
    if (!m_pendingHeartbeat.isEmpty()) {
        // The last heartbeat went unanswered for a whole interval: the connection is dead even if the socket
        // does not know it yet.
        m_socket->abort();
        onDisconnected();
        return;
    }
    m_pendingHeartbeat = nextRef();
    push(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), json::Json::object(), m_pendingHeartbeat);
}

void RealtimeClient::onTextMessage(const QString &text)
{
    const std::optional<json::Json> message = json::parse(text.toUtf8());
    if (!message || !message->is_object())
        return;
    const QString topic = json::textAt(*message, "topic");
    const QString event = json::textAt(*message, "event");
    const QString ref = refText(json::at(*message, "ref"));
    const json::Json &payload = json::at(*message, "payload");
    if (topic == QLatin1String("phoenix")) {
        if (event == QLatin1String("phx_reply") && ref == m_pendingHeartbeat)
            m_pendingHeartbeat.clear();
        return;
    }
    // A channel may remove itself while handling its message; walk a copy.
    const QList<RealtimeChannel *> channels = m_channels;
    for (RealtimeChannel *channel : channels)
        if (channel->topic() == topic && m_channels.contains(channel))
            channel->handleMessage(event, payload, ref);
}

void RealtimeClient::push(const QString &topic, const QString &event, json::Json payload, const QString &ref,
                          const QString &joinRef)
{
    if (!m_connected)
        return;
    json::Json message = json::Json::object();
    message["topic"] = json::str(topic);
    message["event"] = json::str(event);
    message["payload"] = std::move(payload);
    message["ref"] = json::str(ref);
    if (!joinRef.isEmpty())
        message["join_ref"] = json::str(joinRef);
    m_socket->sendTextMessage(QString::fromUtf8(json::dump(message)));
}

QString RealtimeClient::nextRef()
{
    return QString::number(++m_ref);
}

void RealtimeClient::closeIfIdle()
{
    if (std::any_of(m_channels.cbegin(), m_channels.cend(), [](const RealtimeChannel *c) { return c->m_wanted; }))
        return;
    m_reconnectTimer.reset();
    if (m_connected || m_opening)
        m_socket->close();
}
