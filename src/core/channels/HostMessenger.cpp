/*
 * Chooses the messenger that channel calls go through and turns failed answers into
 * HostChannelError. current() prefers the test messenger, then the running engine's, then a
 * detached one.
 */
#include "core/channels/HostMessenger.h"

#include "core/channels/HostChannelError.h"
#include "engine/BinaryMessenger.h"
#include "engine/Engine.h"

namespace {

engine::BinaryMessenger *g_testMessenger = nullptr;

// With neither an engine nor a test messenger every call is answered as not implemented.
engine::Messenger &detached()
{
    static engine::Messenger messenger;
    return messenger;
}

} // namespace

engine::BinaryMessenger *HostMessenger::current()
{
    if (g_testMessenger)
        return g_testMessenger;
    if (engine::Engine *e = engine::Engine::current())
        return e->appMessenger();
    return detached().app();
}

// Looks the messenger up at each call, so a channel asked for after setForTesting() uses the new
// one.
engine::MethodChannel HostMessenger::channel(const char *name)
{
    return engine::MethodChannel(current(), QString::fromLatin1(name));
}

void HostMessenger::setForTesting(engine::BinaryMessenger *messenger)
{
    g_testMessenger = messenger;
}

engine::Value HostMessenger::valueOrThrow(const engine::MethodResult &result)
{
    // An error may come without a message; the exception then carries its code and an empty text.
    if (result.isError())
        throw HostChannelError(result.errorCode(), result.errorMessage().value_or(QString()));
    if (result.isNotImplemented())
        throw HostChannelError(QStringLiteral("not_implemented"), QStringLiteral("not implemented"));
    return result.value();
}
