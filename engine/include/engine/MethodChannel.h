#pragma once

#include "engine/BinaryMessenger.h"
#include "engine/EngineExport.h"
#include "engine/MethodCall.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace engine {

// The answer side of one call. Copies share one state: the first answer goes out, later ones are ignored.
// Dropping every copy without answering sends nothing, so the caller keeps waiting (its own time limit ends it).
class VELMORA_ENGINE_EXPORT MethodResponder
{
public:
    explicit MethodResponder(BinaryMessenger::Reply reply);

    void success(const Value &value = {});
    void error(const QString &code, const std::optional<QString> &message = {}, const Value &details = {});
    void notImplemented();
    [[nodiscard]] bool answered() const;

private:
    struct State;
    bool take();
    std::shared_ptr<State> m_state;
};

// A named channel of method calls in the standard encoding. The object is a light handle: a handler installed
// through it stays with the messenger after the handle is gone.
class VELMORA_ENGINE_EXPORT MethodChannel
{
public:
    using Handler = std::function<void(const MethodCall &call, MethodResponder responder)>;

    MethodChannel(BinaryMessenger *messenger, QString name);

    [[nodiscard]] const QString &name() const { return m_name; }

    /// Installs the handler; an empty one removes it, after which calls are answered as not implemented.
    void setHandler(Handler handler) const;

    /// Calls the other side and awaits its answer.
    [[nodiscard]] QCoro::Task<MethodResult> invoke(QString method, Value arguments = {}) const;
    /// Calls the other side without waiting for the answer.
    void invokeWithoutReply(const QString &method, const Value &arguments = {}) const;

private:
    BinaryMessenger *m_messenger;
    QString m_name;
};

} // namespace engine
