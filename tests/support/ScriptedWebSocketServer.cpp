/*
 * Plays the server in a WebSocket conversation over plain TCP. The accept step collects each
 * socket's HTTP request, answers it with 101 or 400, and on success hands the socket, with bytes
 * already read past the headers, to a ScriptedWebSocket queued for the test. From then on
 * readFrames() cuts the incoming stream into frames and reports finished text messages, while
 * outgoing frames pass through sendFrame(). Both directions share m_closing, which stops further
 * sends once a close frame has gone out or come in. Everything runs from socket signals, so the
 * test needs a running event loop.
 */
#include "ScriptedWebSocketServer.h"

#include "ScriptedWebSocket.h"

#include <QCryptographicHash>
#include <QTcpSocket>

namespace {

// RFC 6455 fixes this string: the server appends it to the client's key before hashing, and a
// client compares the result, so it must match to the letter.
constexpr char kAcceptSuffix[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// Bounds what is buffered for a client that never ends its headers.
constexpr qsizetype kMaxRequestBytes = 64 * 1024;

enum Opcode : quint8 { Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9, Pong = 0xA };

} // namespace

ScriptedWebSocket::ScriptedWebSocket(QTcpSocket *socket, QUrl requestUrl, QByteArray unread, QObject *parent)
    : QObject(parent), m_socket(socket), m_requestUrl(std::move(requestUrl)), m_buffer(std::move(unread))
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &ScriptedWebSocket::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, &ScriptedWebSocket::disconnected);
    // Frames that came in with the upgrade request raise no readyRead of their own. The queued
    // call reads them from the event loop, after newConnection() has let the test connect to the
    // signals.
    if (!m_buffer.isEmpty())
        QMetaObject::invokeMethod(this, &ScriptedWebSocket::readFrames, Qt::QueuedConnection);
}

bool ScriptedWebSocket::isConnected() const
{
    // False from the moment closing starts, though the TCP socket may still be connected.
    return m_socket->state() == QAbstractSocket::ConnectedState && !m_closing;
}

void ScriptedWebSocket::sendTextMessage(const QString &text)
{
    sendFrame(Text, text.toUtf8());
}

void ScriptedWebSocket::sendBinaryMessage(const QByteArray &bytes)
{
    sendFrame(Binary, bytes);
}

void ScriptedWebSocket::close()
{
    if (m_closing || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // 0x03e8 is 1000, high byte first. The frame must go out before m_closing is set, since
    // sendFrame() drops everything after that.
    sendFrame(Close, QByteArray("\x03\xe8", 2));
    m_closing = true;
}

void ScriptedWebSocket::abort()
{
    m_socket->abort();
}

void ScriptedWebSocket::sendFrame(quint8 opcode, const QByteArray &payload)
{
    // Sending on a closing or dropped connection is silently ignored, pongs included.
    if (m_closing || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray frame;
    frame.append(char(0x80 | opcode));  // whole messages: FIN set; a server's frames are not masked
    const quint64 size = quint64(payload.size());
    // The length takes the shortest of three forms: up to 125 in the byte itself, up to 65535 as
    // 126 and two bytes, beyond that as 127 and eight. A payload of 300 (0x012c) gives 126, 0x01,
    // 0x2c.
    if (size < 126) {
        frame.append(char(size));
    } else if (size <= 0xffff) {
        frame.append(char(126));
        frame.append(char(size >> 8)).append(char(size & 0xff));
    } else {
        frame.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((size >> shift) & 0xff));
    }
    frame.append(payload);
    m_socket->write(frame);
}

void ScriptedWebSocket::readFrames()
{
    m_buffer += m_socket->readAll();
    // One read may bring several frames or part of one. An early return leaves m_buffer untouched,
    // so the next readyRead parses the same frame again from its first byte.
    for (;;) {
        if (m_buffer.size() < 2)
            return;
        const auto *bytes = reinterpret_cast<const quint8 *>(m_buffer.constData());
        const bool fin = bytes[0] & 0x80;
        const quint8 opcode = bytes[0] & 0x0f;
        const bool masked = bytes[1] & 0x80;
        quint64 size = bytes[1] & 0x7f;
        qsizetype at = 2;
        if (size == 126) {
            if (m_buffer.size() < 4)
                return;
            size = (quint64(bytes[2]) << 8) | bytes[3];
            at = 4;
        } else if (size == 127) {
            if (m_buffer.size() < 10)
                return;
            size = 0;
            for (int i = 0; i < 8; ++i)
                size = (size << 8) | bytes[2 + i];
            at = 10;
        }
        const qsizetype maskAt = at;
        if (masked)
            at += 4;
        if (quint64(m_buffer.size() - at) < size)
            return;
        QByteArray payload = m_buffer.mid(at, qsizetype(size));
        // The four key bytes repeat over the payload: byte 5 is XORed with key byte 1.
        if (masked)
            for (qsizetype i = 0; i < payload.size(); ++i)
                payload[i] = char(payload[i] ^ m_buffer[maskAt + (i % 4)]);
        // Taken off the buffer before dispatch, so a slot that causes another readFrames() can't
        // have this frame handled twice.
        m_buffer.remove(0, at + qsizetype(size));

        switch (opcode) {
        case Ping:
            sendFrame(Pong, payload);
            break;
        case Close:
            // Answers a close the client began, echoing its status code without the reason text.
            // If m_closing is already set, this frame is the answer to our own close.
            if (!m_closing)
                sendFrame(Close, payload.left(2));
            m_closing = true;
            m_socket->disconnectFromHost();
            return;
        case Text:
        case Binary:
        case Continuation:
            // A continuation keeps the type of the message's first frame: Text "ab" without FIN,
            // then Continuation "c" with FIN, emits "abc" once.
            if (opcode != Continuation)
                m_messageIsText = opcode == Text;
            m_message += payload;
            if (fin) {
                const QByteArray message = std::exchange(m_message, {});
                // Finished binary messages are dropped here without a signal.
                if (m_messageIsText)
                    Q_EMIT textMessageReceived(QString::fromUtf8(message));
            }
            break;
        default:
            break;
        }
    }
}

ScriptedWebSocketServer::ScriptedWebSocketServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedWebSocketServer::accept);
}

ScriptedWebSocketServer::~ScriptedWebSocketServer() = default;

bool ScriptedWebSocketServer::listen()
{
    // Port 0 lets the system pick a free one; serverPort() tells which.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

ScriptedWebSocket *ScriptedWebSocketServer::nextPendingConnection()
{
    while (!m_pending.isEmpty()) {
        // The QPointer is null if the connection was deleted while it waited, so such entries are
        // skipped.
        if (ScriptedWebSocket *socket = m_pending.takeFirst())
            return socket;
    }
    return nullptr;
}

void ScriptedWebSocketServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Shared by the lambda's calls, so a request arriving in pieces adds up.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request]() {
            *request += socket->readAll();
            const qsizetype end = request->indexOf("\r\n\r\n");
            if (end < 0) {
                if (request->size() > kMaxRequestBytes)
                    socket->abort();
                return;
            }
            const QByteArray head = request->left(end);
            const QByteArray rest = request->mid(end + 4);
            // Later bytes are frames and belong to readFrames(), not to this request buffer.
            socket->disconnect(this);
            // The ScriptedWebSocket keeps a raw pointer to the socket and asks for its state after
            // a disconnect, so the socket must no longer delete itself.
            disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            const QList<QByteArray> lines = head.split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            QByteArray key;
            for (const QByteArray &line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == "sec-websocket-key")
                    key = line.mid(colon + 1).trimmed();
            }
            if (requestLine.value(0) != "GET" || key.isEmpty()) {
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            const QByteArray accept =
                QCryptographicHash::hash(key + kAcceptSuffix, QCryptographicHash::Sha1).toBase64();
            socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: " + accept + "\r\n\r\n");
            const QUrl url(QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort()) +
                           QString::fromLatin1(requestLine.value(1)));
            // Queued before the signal, so a slot calling nextPendingConnection() finds it.
            m_pending << new ScriptedWebSocket(socket, url, rest, this);
            Q_EMIT newConnection();
        });
    }
}
