#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

// A loopback HTTP/1.1 server for the answers a well-behaved backend never gives: HTML error pages, cut-off
// bodies, resets, silence. It records every request it reads.
class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;  // path and query, as sent
        QHash<QByteArray, QByteArray> headers;  // names lower-cased
        QByteArray body;
        [[nodiscard]] QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    };
    enum class Action { Answer, Hang, Reset };
    struct Response
    {
        Action action = Action::Answer;
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QByteArray raw;  // sent as it stands instead of status/contentType/body when set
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

    static Response json(int status, const QByteArray &body) { return Response{Action::Answer, status, "application/json", body, {}}; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            ++m_open;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this]() { --m_open; });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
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
            } else {
                write(socket, response);
            }
        }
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

    QTcpServer m_server;
    Handler m_handler;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_open = 0;
    QList<QPointer<QTcpSocket>> m_hung;
};
