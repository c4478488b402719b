#include "engine/BinaryMessenger.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace engine {

class Messenger::Endpoint : public BinaryMessenger
{
public:
    Endpoint(Messenger *owner, Side side) : m_owner(owner), m_side(side) {}

    void send(const QString &channel, const QByteArray &message, Reply onReply) override
    {
        m_owner->deliver(m_side, channel, message, std::move(onReply));
    }

    void setMessageHandler(const QString &channel, Handler handler) override
    {
        auto &handlers = m_owner->m_handlers[int(m_side)];
        if (handler)
            handlers.insert(channel, std::move(handler));
        else
            handlers.remove(channel);
    }

private:
    Messenger *m_owner;
    Side m_side;
};

Messenger::Messenger(QObject *parent)
    : QObject(parent), m_host(new Endpoint(this, Side::Host)), m_app(new Endpoint(this, Side::App))
{
}

Messenger::~Messenger()
{
    delete m_host;
    delete m_app;
}

void Messenger::deliver(Side from, const QString &channel, const QByteArray &message, BinaryMessenger::Reply onReply)
{
    const int to = from == Side::Host ? int(Side::App) : int(Side::Host);
    // Each hop is queued, so no handler runs inside its caller and a reply never arrives before the send returns.
    QPointer<Messenger> self = this;
    QMetaObject::invokeMethod(this, [self, to, channel, message, onReply = std::move(onReply)]() mutable {
        if (!self)
            return;
        auto replied = std::make_shared<bool>(false);
        BinaryMessenger::Reply reply = [self, replied, onReply](const QByteArray &answer) {
            if (*replied)
                return;
            *replied = true;
            if (!onReply || !self)
                return;
            QMetaObject::invokeMethod(self, [onReply, answer]() { onReply(answer); }, Qt::QueuedConnection);
        };
        const auto handler = self->m_handlers[to].value(channel);
        if (!handler) {
            reply(QByteArray());
            return;
        }
        handler(message, reply);
    }, Qt::QueuedConnection);
}

} // namespace engine

namespace engine {

BinaryMessenger *Messenger::host()
{
    return m_host;
}

BinaryMessenger *Messenger::app()
{
    return m_app;
}

} // namespace engine
