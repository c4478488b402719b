#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace devbackend {

// The plain listener's sockets, watched before the HTTP server reads them: the HTTP server buffers a whole body
// before any handler sees it, so a request whose declared length is past what its path may carry is answered
// and closed at its headers, and a body without a declared length is refused where a limit applies.
class UploadGate : public QTcpServer
{
public:
    /// The most body bytes a request to path may carry (method and path as sent); negative: no limit.
    using LimitFor = std::function<qint64(const QByteArray &method, const QByteArray &path)>;
    /// answer: the whole HTTP answer written before the connection closes.
    using Refusal = std::function<QByteArray(qint64 limit, bool lengthMissing)>;

    UploadGate(LimitFor limitFor, Refusal refusal, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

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
