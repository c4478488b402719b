/*
 * Carries byte messages between a host side and an app side within one process. A send on one
 * endpoint becomes a queued call on the messenger, which looks the channel up among the other
 * side's handlers; the answer comes back through a second queued call. Weak references to open
 * replies let the destructor answer those still waiting.
 */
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
        // Handlers are filed under the endpoint's own side, while deliver() searches the opposite
        // one: what the host sends reaches a handler set on the app endpoint.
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

// One message's answer: sent at most once, and sent as "not implemented" if the messenger goes first, so no
// caller waits for ever on a shut-down engine.
struct Messenger::PendingReply
{
    bool replied = false;
    BinaryMessenger::Reply onReply;
};

Messenger::Messenger(QObject *parent)
    : QObject(parent), m_host(new Endpoint(this, Side::Host)), m_app(new Endpoint(this, Side::App))
{
}

Messenger::~Messenger()
{
    m_handlers[0].clear();
    m_handlers[1].clear();
    // Moved out first, so a callback that sends again cannot change the list being walked.
    const auto pending = std::move(m_pending);
    for (const auto &weak : pending) {
        if (auto p = weak.lock(); p && !p->replied) {
            p->replied = true;
            // Called directly, since a call queued on this object would be dropped with it.
            if (p->onReply)
                p->onReply(QByteArray());
        }
    }
    delete m_host;
    delete m_app;
}

void Messenger::deliver(Side from, const QString &channel, const QByteArray &message, BinaryMessenger::Reply onReply)
{
    const int to = from == Side::Host ? int(Side::App) : int(Side::Host);
    auto pending = std::make_shared<PendingReply>();
    pending->onReply = std::move(onReply);
    // Released replies leave dead entries behind; clearing them on each send keeps the list short.
    std::erase_if(m_pending, [](const std::weak_ptr<PendingReply> &p) { return p.expired(); });
    m_pending.push_back(pending);
    // Each hop is queued, so no handler runs inside its caller and a reply never arrives before the send returns.
    QPointer<Messenger> self = this;
    QMetaObject::invokeMethod(this, [self, to, channel, message, pending]() {
        if (!self)
            return;
        BinaryMessenger::Reply reply = [self, pending](const QByteArray &answer) {
            if (pending->replied || !self)
                return;
            pending->replied = true;
            QMetaObject::invokeMethod(self, [pending, answer]() {
                if (pending->onReply)
                    pending->onReply(answer);
            }, Qt::QueuedConnection);
        };
        // Looked up on delivery, so a handler set after the send still gets the message. The copy
        // keeps the function alive if it replaces itself while running.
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
