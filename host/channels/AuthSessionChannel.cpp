#include "channels/AuthSessionChannel.h"

#include "channels/ChannelRules.h"
#include "core/AuthBaseUrl.h"
#include "core/PendingAuthCallbacks.h"
#include "platform/BrowserLauncher.h"
#include "protocol/AuthSession.h"

namespace host {

using namespace protocol::auth_session;
using channel_rules::answerError;
using channel_rules::isMethod;

void AuthSessionChannel::registerOn(engine::BinaryMessenger *messenger, PendingAuthCallbacks *pending,
                                    std::shared_ptr<BrowserLauncher> browser, QByteArray authBase)
{
    // The call that waits for the next deep link. The store's waiter answers through a copy of the same
    // responder, so `answered()` tells here whether it has already been answered.
    auto waiting = std::make_shared<std::optional<engine::MethodResponder>>();
    engine::MethodChannel(messenger, QString::fromLatin1(kChannel))
        .setHandler(
            [pending, browser, authBase, waiting](const engine::MethodCall &call, engine::MethodResponder responder) {
                if (!isMethod(call, kStartAuthSession))
                    return responder.notImplemented();
                if (!call.arguments.isMap())
                    return answerError(responder, kMissingArguments);
                const std::optional<QString> url = call.arguments.stringArg(QString::fromLatin1(kUrl));
                if (!url)
                    return answerError(responder, kUrlRequired);
                if (!isApprovedAuthUrl(*url, authBase))
                    return answerError(responder, kUnapprovedUrl);

                // A new sign-in replaces the waiting one. That call would otherwise never be answered; the app takes
                // this error as a cancellation.
                pending->clearWaiter();
                if (std::optional<engine::MethodResponder> replaced = std::exchange(*waiting, responder); replaced)
                    answerError(*replaced, kCancelled);
                pending->setWaiter([responder](const QString &link) mutable { responder.success(link); });

                if (!browser->open(*url)) {
                    pending->clearWaiter();
                    waiting->reset();
                    answerError(responder, kStartFailed);
                }
            });
}

} // namespace host
