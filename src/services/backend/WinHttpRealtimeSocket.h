#pragma once

#include "services/backend/RealtimeSocket.h"

#include <memory>

// The realtime socket over WinHTTP's WebSocket client (Windows). WinHTTP's calls block, so each connection has a
// thread that dials, upgrades and then reads, and one that writes the queued messages in order; both hand what
// they learn to this object on its own thread. An aborted or replaced connection is let go at once: its threads
// end on their own once WinHTTP gives up its calls, and nothing of it reaches this object any more.
class WinHttpRealtimeSocket : public RealtimeSocket
{
    Q_OBJECT
public:
    WinHttpRealtimeSocket();
    ~WinHttpRealtimeSocket() override;

    void open(const QUrl &url) override;
    void close() override;
    void abort() override;
    void sendTextMessage(const QString &text) override;
    void setMaxIncomingMessageSize(qint64 bytes) override;

    struct Connection;

private:
    friend struct Connection;
    void letGo();
    void ended(quint64 generation);

    std::shared_ptr<Connection> m_connection;
    quint64 m_generation = 0;
    qint64 m_maxMessageBytes = 0;
    bool m_active = false;
};
