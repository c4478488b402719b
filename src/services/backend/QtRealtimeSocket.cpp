/*
 * Adapts QWebSocket to the RealtimeSocket interface. Qt can report one ending in several ways, so
 * they all lead to ended(), which uses m_active to signal disconnected() once for each open().
 */
#include "services/backend/QtRealtimeSocket.h"

#include <QWebSocket>

QtRealtimeSocket::QtRealtimeSocket()
    : m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
{
    connect(m_socket, &QWebSocket::connected, this, &RealtimeSocket::connected);
    connect(m_socket, &QWebSocket::disconnected, this, &QtRealtimeSocket::ended);
    // A socket that never connected (refused, no route) reports no `disconnected`, only the state change.
    connect(m_socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState)
            ended();
    });
    connect(m_socket, &QWebSocket::textMessageReceived, this, &RealtimeSocket::textMessageReceived);
}

QtRealtimeSocket::~QtRealtimeSocket()
{
    // The child socket is destroyed later, by the QObject base; cutting its signals keeps them
    // from reaching an object already partly gone.
    m_socket->disconnect(this);
}

void QtRealtimeSocket::ended()
{
    if (!m_active)
        return;
    m_active = false;
    Q_EMIT disconnected();
}

void QtRealtimeSocket::open(const QUrl &url)
{
    // Set before the call, so that a failure reported during it still counts as an ending.
    m_active = true;
    m_socket->open(url);
}

void QtRealtimeSocket::close()
{
    m_socket->close();
}

void QtRealtimeSocket::abort()
{
    m_socket->abort();
    // Signals the ending before abort() returns; if the socket already did, this does nothing.
    ended();
}

void QtRealtimeSocket::sendTextMessage(const QString &text)
{
    m_socket->sendTextMessage(text);
}

void QtRealtimeSocket::setMaxIncomingMessageSize(qint64 bytes)
{
    m_socket->setMaxAllowedIncomingMessageSize(quint64(bytes));
    m_socket->setMaxAllowedIncomingFrameSize(quint64(bytes));
}

std::unique_ptr<RealtimeSocket> createRealtimeSocket()
{
    return std::make_unique<QtRealtimeSocket>();
}
