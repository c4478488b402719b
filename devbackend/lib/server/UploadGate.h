#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <functional>

class QSslConfiguration;
class QSslServer;
class QTcpServer;
class QTcpSocket;

namespace devbackend {

// The listeners' sockets, watched before the HTTP server reads them: the HTTP server buffers a whole body before
// any handler sees it, so a request whose declared length is past what its path may carry is answered and closed
// at its headers, and a body without a declared length is refused where a limit applies. The same gate stands in
// front of the plain listener and the TLS ones (it reads what TLS has decrypted).
class UploadGate : public QObject
{
public:
    /// The most body bytes a request to path may carry (method and path as sent); negative: no limit.
    using LimitFor = std::function<qint64(const QByteArray &method, const QByteArray &path)>;
    /// answer: the whole HTTP answer written before the connection closes.
    using Refusal = std::function<QByteArray(qint64 limit, bool lengthMissing)>;

    UploadGate(LimitFor limitFor, Refusal refusal, QObject *parent = nullptr);

    /// A plain TCP server, not listening yet, whose connections this gate watches; owned by parent.
    [[nodiscard]] QTcpServer *plainServer(QObject *parent);
    /// A TLS server with configuration, not listening yet, whose connections this gate watches from the start of
    /// their handshake; owned by parent.
    [[nodiscard]] QSslServer *tlsServer(const QSslConfiguration &configuration, QObject *parent);

private:
    struct Stream
    {
        QByteArray head;      // the headers of the request being read, until they are complete
        qint64 bodyLeft = 0;  // bytes of the current request's body still to pass
    };
    void watch(QTcpSocket *socket);
    void inspect(QTcpSocket *socket);

    LimitFor m_limitFor;
    Refusal m_refusal;
    QHash<QTcpSocket *, Stream> m_streams;
};

} // namespace devbackend
