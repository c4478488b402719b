#include "core/HostChannels.h"

#include "engine/BinaryMessenger.h"
#include "engine/Engine.h"

namespace host_channels {
namespace {

engine::BinaryMessenger *g_testMessenger = nullptr;

// With neither an engine nor a test messenger every call is answered as not implemented.
engine::Messenger &detached()
{
    static engine::Messenger messenger;
    return messenger;
}

} // namespace

engine::BinaryMessenger *messenger()
{
    if (g_testMessenger)
        return g_testMessenger;
    if (engine::Engine *e = engine::Engine::current())
        return e->appMessenger();
    return detached().app();
}

engine::MethodChannel channel(const char *name)
{
    return engine::MethodChannel(messenger(), QString::fromLatin1(name));
}

void setMessengerForTesting(engine::BinaryMessenger *messenger)
{
    g_testMessenger = messenger;
}

} // namespace host_channels
