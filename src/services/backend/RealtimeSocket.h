#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

// The realtime connection's WebSocket client: Qt WebSockets on Linux, WinHTTP's own WebSocket client on Windows
// (no Qt WebSockets is built for it). One connection at a time; RealtimeClient is its only user.
//
// Every open() ends in exactly one disconnected(), whether it connected or not: a refused dial, a closed or
// aborted connection, a message past the limit; abort() signals it before it returns. The socket is opened again
// only after that, and nothing of the earlier connection is signalled then. Signals come on the thread that made
// the socket.
class RealtimeSocket : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Dials url (ws:// or wss://, its path and query sent as they are); connected() once the upgrade is done.
    virtual void open(const QUrl &url) = 0;
    /// Ends the connection with a close frame; disconnected() follows.
    virtual void close() = 0;
    /// Drops the connection or the dial at once, without a close frame; disconnected() follows.
    virtual void abort() = 0;
    /// Sends one text message; nothing while not connected.
    virtual void sendTextMessage(const QString &text) = 0;
    /// A message (or frame) longer than this drops the connection instead of being gathered.
    virtual void setMaxIncomingMessageSize(qint64 bytes) = 0;

Q_SIGNALS:
    void connected();
    void disconnected();
    /// A whole text message; binary ones are dropped.
    void textMessageReceived(const QString &text);
};

/// The platform's socket.
[[nodiscard]] std::unique_ptr<RealtimeSocket> createRealtimeSocket();
