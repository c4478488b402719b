#pragma once

#include "engine/EngineExport.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Byte messages on named channels. A reply of zero bytes means no handler took the message (not implemented).
class VELMORA_ENGINE_EXPORT BinaryMessenger
{
public:
    using Reply = std::function<void(const QByteArray &reply)>;
    using Handler = std::function<void(const QByteArray &message, Reply reply)>;

    virtual ~BinaryMessenger() = default;

    /// Sends a message to the handler on the other side; onReply runs later, on the UI thread, at most once.
    virtual void send(const QString &channel, const QByteArray &message, Reply onReply) = 0;
    /// Installs (or, with an empty handler, removes) this side's handler for a channel.
    virtual void setMessageHandler(const QString &channel, Handler handler) = 0;
};

// The two ends of one in-process messenger: the host's and the app's. Messages and replies are delivered from
// the event loop, never inside the sender's call, and travel as bytes, so neither side shares the other's data.
class VELMORA_ENGINE_EXPORT Messenger : public QObject
{
    Q_OBJECT
public:
    enum class Side { Host, App };

    explicit Messenger(QObject *parent = nullptr);
    ~Messenger() override;

    [[nodiscard]] BinaryMessenger *host();
    [[nodiscard]] BinaryMessenger *app();

private:
    class Endpoint;
    struct PendingReply;
    void deliver(Side from, const QString &channel, const QByteArray &message, BinaryMessenger::Reply onReply);

    Endpoint *m_host;
    Endpoint *m_app;
    QHash<QString, BinaryMessenger::Handler> m_handlers[2];
    std::vector<std::weak_ptr<PendingReply>> m_pending;
};

} // namespace engine
