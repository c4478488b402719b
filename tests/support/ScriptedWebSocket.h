#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpSocket;

// The server's side of one WebSocket connection of ScriptedWebSocketServer: what a test sends the client and
// hears from it. Speaks RFC 6455 over the TCP socket itself, so realtime tests need no WebSocket library (the
// Windows build has none) and talk to every client the same way.
class ScriptedWebSocket : public QObject
{
    Q_OBJECT
public:
    /// Takes over `socket` once its upgrade request has been read and answered.
    ScriptedWebSocket(QTcpSocket *socket, QUrl requestUrl, QByteArray unread, QObject *parent);

    /// Path and query of the upgrade request, on the server's address.
    [[nodiscard]] QUrl requestUrl() const { return m_requestUrl; }
    [[nodiscard]] bool isConnected() const;

    void sendTextMessage(const QString &text);
    void sendBinaryMessage(const QByteArray &bytes);
    /// A close frame (1000), then the connection ends when the client answers it or the line drops.
    void close();
    /// The connection dropped without a close frame.
    void abort();

Q_SIGNALS:
    void textMessageReceived(const QString &text);
    void disconnected();

private:
    void readFrames();
    void sendFrame(quint8 opcode, const QByteArray &payload);

    QTcpSocket *m_socket;
    QUrl m_requestUrl;
    QByteArray m_buffer;
    QByteArray m_message;  // fragments of a message not yet finished
    bool m_messageIsText = false;
    bool m_closing = false;
};
