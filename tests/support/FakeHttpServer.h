#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>

// A loopback HTTP/1.1 server for the answers a well-behaved backend never gives: HTML error pages, cut-off
// bodies, resets, silence, and a slow line. It records every request it reads.
class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;                     // path and query, as sent
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
        [[nodiscard]] QByteArray path() const
        {
            return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        }
    };
    /// Endless: raw (the status line and the headers) is sent, then body again and again for as long as the
    /// client takes it; the answer ends only when the client closes the connection.
    enum class Action { Answer, Hang, Reset, Endless };
    struct Response
    {
        Action action = Action::Answer;
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QByteArray raw; // sent as it stands instead of status/contentType/body when set
    };
    using Handler = std::function<Response(const Request &)>;

    explicit FakeHttpServer(Handler handler, QObject *parent = nullptr) : QObject(parent), m_handler(std::move(handler))
    {
        connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    [[nodiscard]] QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] int count(const QByteArray &path) const
    {
        int n = 0;
        for (const Request &r : m_requests)
            n += r.path() == path;
        return n;
    }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    /// Connections a client has opened and not closed yet (a client closes its own when it goes).
    [[nodiscard]] int openConnections() const { return m_open; }
    /// Answers every request held by Hang with response.
    void releaseHung(const Response &response)
    {
        const auto hung = m_hung;
        m_hung.clear();
        for (QTcpSocket *socket : hung)
            if (socket)
                write(socket, response);
    }

    static Response json(int status, const QByteArray &body)
    {
        return Response{Action::Answer, status, "application/json", body, {}};
    }

    /// Reads like a slow line: at most `bytes` every `interval` of real time, with small buffers, so a client's
    /// upload moves only as fast as this reads. Real time on purpose: the client's limits run on the test's
    /// clock, and the line keeps moving whatever that clock says. Set before the connection comes.
    void setReadPace(qint64 bytes, std::chrono::milliseconds interval)
    {
        m_paceBytes = bytes;
        m_paceTimer.setInterval(interval);
        connect(&m_paceTimer, &QTimer::timeout, this, &FakeHttpServer::readPaced, Qt::UniqueConnection);
    }
    /// A paced connection stops reading after this many bytes and keeps the connection open: the client's
    /// upload stalls.
    void stopReadingAfter(qint64 bytes) { m_stopAfter = bytes; }
    /// Bytes read so far over every connection.
    [[nodiscard]] qint64 bytesRead() const { return m_bytesRead; }
    /// Body bytes sent by Endless answers so far, over every connection.
    [[nodiscard]] qint64 endlessBytesSent() const { return m_endlessSent; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            ++m_open;
            connect(socket, &QTcpSocket::disconnected, this, [this]() { --m_open; });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (m_paceBytes > 0) {
                // Qt stops taking bytes from the system once it holds this many, and the system's own buffer
                // is kept small, so the sender meets the pace within a few hundred kilobytes.
                socket->setReadBufferSize(m_paceBytes);
                socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, int(kPacedSystemBuffer));
                m_paced << socket;
                m_paceTimer.start();
                continue;
            }
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { take(socket, socket->readAll()); });
        }
    }

    void readPaced()
    {
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_paced)) {
            if (!socket)
                continue;
            const qint64 room = std::min(m_paceBytes, m_stopAfter - m_bytesRead);
            if (room > 0 && socket->bytesAvailable() > 0)
                take(socket, socket->read(room));
        }
    }

    void take(QTcpSocket *socket, const QByteArray &bytes)
    {
        m_bytesRead += bytes.size();
        QByteArray &buffer = m_buffers[socket];
        buffer += bytes;
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            const qsizetype length = request.headers.value("content-length").toLongLong();
            if (buffer.size() < end + 4 + length)
                return;
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            m_requests << request;
            const Response response = m_handler(request);
            if (response.action == Action::Hang) {
                m_hung << socket;
            } else if (response.action == Action::Reset) {
                socket->abort();
                return;
            } else if (response.action == Action::Endless) {
                sendEndlessly(socket, response);
                return;
            } else {
                write(socket, response);
            }
        }
    }

    void sendEndlessly(QTcpSocket *socket, const Response &response)
    {
        socket->write(response.raw);
        const QByteArray piece = response.body.isEmpty() ? QByteArray(64 * 1024, 'a') : response.body;
        // Topped up as the system takes it, so the server holds little and moves as fast as the client reads.
        auto topUp = [this, socket, piece]() {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kEndlessQueue) {
                socket->write(piece);
                m_endlessSent += piece.size();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, this, topUp);
        topUp();
        // wine does not always tell a blocked writer that its peer went away; a write tried now and then does.
        auto *probe = new QTimer(socket);
        connect(probe, &QTimer::timeout, socket, [socket]() { socket->flush(); });
        probe->start(50);
    }

    static void write(QTcpSocket *socket, const Response &response)
    {
        if (!response.raw.isEmpty()) {
            socket->write(response.raw);
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        if (!response.contentType.isEmpty())
            out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n" + response.body;
        socket->write(out);
    }

    static constexpr qint64 kPacedSystemBuffer = 64 * 1024;
    static constexpr qint64 kEndlessQueue = 1024 * 1024;

    QTcpServer m_server;
    Handler m_handler;
    QTimer m_paceTimer;
    qint64 m_paceBytes = 0;
    qint64 m_stopAfter = std::numeric_limits<qint64>::max();
    qint64 m_bytesRead = 0;
    qint64 m_endlessSent = 0;
    QList<QPointer<QTcpSocket>> m_paced;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_open = 0;
    QList<QPointer<QTcpSocket>> m_hung;
};
