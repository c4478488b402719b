/*
 * Puts method calls on top of raw channel messages, with StandardCodec turning both into bytes and
 * back. Incoming calls are decoded and handed to the handler with a responder that accepts one
 * answer. Outgoing calls suspend a coroutine until the reply has been decoded.
 */
#include "engine/MethodChannel.h"

#include "engine/StandardCodec.h"

#include <QCoroSignal>
#include <QObject>

namespace engine {

// Held through a shared pointer, so copies of a responder share one flag and a handler may keep a
// copy to answer later.
struct MethodResponder::State
{
    BinaryMessenger::Reply reply;
    bool answered = false;
};

MethodResponder::MethodResponder(BinaryMessenger::Reply reply) : m_state(std::make_shared<State>())
{
    m_state->reply = std::move(reply);
}

// Claims the right to answer: the first caller gets true, and later answers are dropped silently.
bool MethodResponder::take()
{
    if (m_state->answered)
        return false;
    m_state->answered = true;
    return true;
}

void MethodResponder::success(const Value &value)
{
    if (take())
        m_state->reply(StandardCodec::encodeSuccessEnvelope(value));
}

void MethodResponder::error(const QString &code, const std::optional<QString> &message, const Value &details)
{
    if (take())
        m_state->reply(StandardCodec::encodeErrorEnvelope(code, message, details));
}

void MethodResponder::notImplemented()
{
    // An empty reply is what decodeEnvelope() reads as not implemented.
    if (take())
        m_state->reply(QByteArray());
}

bool MethodResponder::answered() const
{
    return m_state->answered;
}

MethodChannel::MethodChannel(BinaryMessenger *messenger, QString name) : m_messenger(messenger), m_name(std::move(name))
{
}

void MethodChannel::setHandler(Handler handler) const
{
    if (!handler) {
        m_messenger->setMessageHandler(m_name, {});
        return;
    }
    m_messenger->setMessageHandler(m_name, [handler = std::move(handler)](const QByteArray &message,
                                                                          BinaryMessenger::Reply reply) {
        MethodResponder responder(std::move(reply));
        auto decoded = StandardCodec::decodeMethodCall(message);
        if (auto *error = std::get_if<DecodeError>(&decoded)) {
            // A call that cannot be decoded is answered here and never reaches the handler.
            responder.error(QStringLiteral("malformed_call"), error->message);
            return;
        }
        handler(std::get<MethodCall>(decoded), responder);
    });
}

namespace {

class PendingReply : public QObject
{
    Q_OBJECT
public:
    MethodResult result;
    bool done = false;
    void finish(MethodResult r)
    {
        // The result must be in place before the signal, as the waiting coroutine reads it once
        // woken.
        result = std::move(r);
        done = true;
        Q_EMIT finished();
    }
Q_SIGNALS:
    void finished();
};

} // namespace

QCoro::Task<MethodResult> MethodChannel::invoke(QString method, Value arguments) const
{
    auto pending = std::make_shared<PendingReply>();
    std::weak_ptr<PendingReply> weak = pending;
    // The callback holds only a weak reference: if the coroutine is destroyed while waiting, a
    // late reply finds nothing and is ignored.
    m_messenger->send(m_name, StandardCodec::encodeMethodCall({method, arguments}), [weak](const QByteArray &reply) {
        if (auto p = weak.lock())
            p->finish(StandardCodec::decodeEnvelope(reply));
    });
    // A reply that came during the send has already emitted its signal, and waiting for it now
    // would never end.
    if (!pending->done)
        co_await qCoro(pending.get(), &PendingReply::finished);
    co_return pending->result;
}

void MethodChannel::invokeWithoutReply(const QString &method, const Value &arguments) const
{
    m_messenger->send(m_name, StandardCodec::encodeMethodCall({method, arguments}), {});
}

} // namespace engine

#include "MethodChannel.moc"
