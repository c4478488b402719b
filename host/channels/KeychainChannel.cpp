/*
 * Serves read, write and delete of text entries by key, passing them to a credential store that
 * the handler shares. Arguments are checked before the store is called, and the store's callback
 * carries the responder. A write or delete that fails is an ordinary answer of false, not a
 * channel error.
 */
#include "channels/KeychainChannel.h"

#include "channels/ChannelRules.h"
#include "platform/CredentialStore.h"
#include "protocol/Keychain.h"

namespace host {

using namespace protocol::keychain;
using channel_rules::answerError;
using channel_rules::isMethod;

void KeychainChannel::registerOn(engine::BinaryMessenger *messenger, std::shared_ptr<CredentialStore> store)
{
    engine::MethodChannel(messenger, QString::fromLatin1(kChannel))
        .setHandler([store](const engine::MethodCall &call, engine::MethodResponder responder) {
            // Extracted once for all three methods, but its absence is judged inside each branch,
            // so an unknown method is still answered as not implemented.
            const std::optional<QString> key = call.arguments.stringArg(QString::fromLatin1(kKey));
            if (isMethod(call, kRead)) {
                if (!key)
                    return answerError(responder, kKeyRequired);
                store->read(*key, [responder](std::optional<QString> value) mutable {
                    // A missing entry is a success with an empty Value, distinct from a stored
                    // empty string.
                    responder.success(value ? engine::Value(std::move(*value)) : engine::Value());
                });
            } else if (isMethod(call, kWrite)) {
                const std::optional<QString> value = call.arguments.stringArg(QString::fromLatin1(kValue));
                if (!key || !value)
                    return answerError(responder, kKeyAndValueRequired);
                store->write(*key, *value, [responder](bool ok) mutable { responder.success(ok); });
            } else if (isMethod(call, kDelete)) {
                if (!key)
                    return answerError(responder, kKeyRequired);
                store->remove(*key, [responder](bool ok) mutable { responder.success(ok); });
            } else {
                responder.notImplemented();
            }
        });
}

} // namespace host
