/*
 * Sends the address and callback scheme in one call and stays suspended until the host answers. A
 * refusal leaves through valueOrThrow() as an exception, so an empty string means that the host
 * did answer.
 */
#include "core/channels/AuthSessionClient.h"

#include "core/channels/HostMessenger.h"
#include "protocol/AuthSession.h"

QCoro::Task<QString> AuthSessionClient::start(QString address, QString callbackScheme)
{
    namespace session = protocol::auth_session;
    engine::ValueMap args;
    args.insert(QString::fromLatin1(session::kUrl), address);
    args.insert(QString::fromLatin1(session::kCallbackScheme), callbackScheme);
    const auto result = co_await HostMessenger::channel(session::kChannel)
                            .invoke(QString::fromLatin1(session::kStartAuthSession), std::move(args));
    const engine::Value link = HostMessenger::valueOrThrow(result);
    co_return link.isString() ? link.toString() : QString();
}
