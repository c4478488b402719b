#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class ScriptedWebSocket;

// A loopback WebSocket server for realtime tests: it upgrades every HTTP request that asks for it and hands each
// connection to the test as a ScriptedWebSocket (see there).
class ScriptedWebSocketServer : public QObject
{
    Q_OBJECT
public:
    explicit ScriptedWebSocketServer(QObject *parent = nullptr);
    ~ScriptedWebSocketServer() override;

    [[nodiscard]] bool listen();
    [[nodiscard]] quint16 serverPort() const { return m_server.serverPort(); }
    /// The oldest connection not taken yet, or null; the server stays its parent.
    [[nodiscard]] ScriptedWebSocket *nextPendingConnection();

Q_SIGNALS:
    void newConnection();

private:
    void accept();

    QTcpServer m_server;
    QList<QPointer<ScriptedWebSocket>> m_pending;
};
