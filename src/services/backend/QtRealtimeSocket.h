#pragma once

#include "services/backend/RealtimeSocket.h"

class QWebSocket;

// The realtime socket over Qt WebSockets (Linux).
class QtRealtimeSocket : public RealtimeSocket
{
    Q_OBJECT
public:
    QtRealtimeSocket();
    ~QtRealtimeSocket() override;

    void open(const QUrl &url) override;
    void close() override;
    void abort() override;
    void sendTextMessage(const QString &text) override;
    void setMaxIncomingMessageSize(qint64 bytes) override;

private:
    void ended();

    QWebSocket *m_socket;
    bool m_active = false;  // an open() whose disconnected() has not been signalled yet
};
