#pragma once

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback TCP relay in front of the devbackend that counts how often a text passes towards it, so a test can
// tell how many requests of one kind the client really sent.
class CountingProxy : public QObject
{
    Q_OBJECT
public:
    CountingProxy(quint16 upstreamPort, QObject *parent = nullptr) : QObject(parent), m_upstreamPort(upstreamPort)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &CountingProxy::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    [[nodiscard]] QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    /// Times needle went upstream, over all connections.
    [[nodiscard]] int count(const QByteArray &needle) const
    {
        int n = 0;
        for (const QByteArray &sent : m_sent)
            n += int(sent.count(needle));
        return n;
    }

private:
    void accept()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            client->setParent(this);
            auto *upstream = new QTcpSocket(this);
            const qsizetype index = m_sent.size();
            m_sent.append(QByteArray());
            upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
            connect(client, &QTcpSocket::readyRead, this, [this, client, upstream, index]() {
                const QByteArray bytes = client->readAll();
                m_sent[index] += bytes;
                upstream->write(bytes);
            });
            connect(upstream, &QTcpSocket::readyRead, this, [client, upstream]() { client->write(upstream->readAll()); });
            connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
            connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        }
    }

    QTcpServer m_server;
    quint16 m_upstreamPort;
    QList<QByteArray> m_sent;
};
