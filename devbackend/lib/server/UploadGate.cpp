#include "server/UploadGate.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace devbackend {

namespace {

// Headers longer than this are not a request this service answers.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

// A plain server that hands each socket to the gate before anyone can read it.
class WatchedTcpServer : public QTcpServer
{
public:
    WatchedTcpServer(std::function<void(QTcpSocket *)> watch, QObject *parent)
        : QTcpServer(parent), m_watch(std::move(watch))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_watch(socket);
        addPendingConnection(socket);
    }

private:
    std::function<void(QTcpSocket *)> m_watch;
};

} // namespace

UploadGate::UploadGate(LimitFor limitFor, Refusal refusal, QObject *parent)
    : QObject(parent), m_limitFor(std::move(limitFor)), m_refusal(std::move(refusal))
{
}

QTcpServer *UploadGate::plainServer(QObject *parent)
{
    return new WatchedTcpServer([this](QTcpSocket *socket) { watch(socket); }, parent);
}

QSslServer *UploadGate::tlsServer(const QSslConfiguration &configuration, QObject *parent)
{
    auto *server = new QSslServer(parent);
    server->setSslConfiguration(configuration);
    // The socket exists from here on, and the HTTP server takes it only once its handshake is done: connected now,
    // the gate sees every decrypted piece before the HTTP server does.
    connect(server, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket *socket) { watch(socket); });
    return server;
}

void UploadGate::watch(QTcpSocket *socket)
{
    // Connected before the HTTP server's own handler, so it sees each piece first; the HTTP server reads all
    // that is there, so what can be peeked is exactly what came since.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { inspect(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket]() { m_streams.remove(socket); });
}

void UploadGate::inspect(QTcpSocket *socket)
{
    Stream &stream = m_streams[socket];
    QByteArray fresh = socket->peek(socket->bytesAvailable());
    while (!fresh.isEmpty()) {
        if (stream.bodyLeft > 0) {
            const qint64 passed = std::min<qint64>(stream.bodyLeft, fresh.size());
            stream.bodyLeft -= passed;
            fresh.remove(0, passed);
            continue;
        }
        stream.head += fresh;
        fresh.clear();
        const qsizetype end = stream.head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (stream.head.size() > kMaxHeadBytes)
                socket->abort();
            return;
        }
        fresh = stream.head.mid(end + 4); // the start of the body, or of the next request
        const QList<QByteArray> lines = stream.head.left(end).split('\n');
        stream.head.clear();
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        qint64 declared = -1;
        bool chunked = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            if (name == "content-length")
                declared = value.toLongLong();
            else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
                chunked = true;
        }
        const QByteArray path = first.value(1).left(first.value(1).indexOf('?') < 0 ? first.value(1).size()
                                                                                  : first.value(1).indexOf('?'));
        const qint64 limit = m_limitFor(first.value(0), path);
        if (limit >= 0 && (chunked || declared > limit)) {
            socket->write(m_refusal(limit, chunked));
            socket->flush();
            socket->disconnectFromHost();
            m_streams.remove(socket);
            return;
        }
        stream.bodyLeft = std::max<qint64>(declared, 0);
    }
}

} // namespace devbackend
