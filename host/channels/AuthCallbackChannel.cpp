#include "channels/AuthCallbackChannel.h"

#include "channels/ChannelRules.h"
#include "core/PendingAuthCallbacks.h"
#include "protocol/AuthCallback.h"

namespace host {

using namespace protocol::auth_callback;
using channel_rules::isMethod;

void AuthCallbackChannel::registerOn(engine::BinaryMessenger *messenger, PendingAuthCallbacks *pending)
{
    const engine::MethodChannel channel(messenger, QString::fromLatin1(kChannel));
    // Recorded before the handler is installed: from here on every link that no sign-in takes is pushed too.
    pending->setCallbackChannel(channel);
    channel.setHandler([pending](const engine::MethodCall &call, engine::MethodResponder responder) {
        if (!isMethod(call, kTakePendingAuthCallbackUrls))
            return responder.notImplemented();
        engine::ValueList links;
        for (QString &link : pending->takeAll())
            links << engine::Value(std::move(link));
        responder.success(std::move(links));
    });
}

} // namespace host
