/*
 * Reads, writes and deletes one string per key through the keychain channel. The operations
 * inspect the result themselves instead of using valueOrThrow(), so a refusal becomes nothing or
 * false.
 */
#include "core/channels/KeychainClient.h"

#include "core/channels/HostMessenger.h"
#include "protocol/Keychain.h"

namespace keys = protocol::keychain;

namespace {

engine::ValueMap keyArgs(const QString &key)
{
    engine::ValueMap args;
    args.insert(QString::fromLatin1(keys::kKey), key);
    return args;
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainClient::read(QString key)
{
    const auto result =
        co_await HostMessenger::channel(keys::kChannel).invoke(QString::fromLatin1(keys::kRead), keyArgs(key));
    // A stored "" passes this test, so callers can tell an empty secret from a missing one.
    if (result.isSuccess() && result.value().isString())
        co_return result.value().toString();
    co_return std::nullopt;
}

QCoro::Task<bool> KeychainClient::write(QString key, QString value)
{
    engine::ValueMap args = keyArgs(key);
    args.insert(QString::fromLatin1(keys::kValue), value);
    const auto result =
        co_await HostMessenger::channel(keys::kChannel).invoke(QString::fromLatin1(keys::kWrite), std::move(args));
    // A success alone is not enough: the host can answer the call and still report false.
    co_return result.isSuccess() && result.value().toBool();
}

QCoro::Task<bool> KeychainClient::remove(QString key)
{
    const auto result =
        co_await HostMessenger::channel(keys::kChannel).invoke(QString::fromLatin1(keys::kDelete), keyArgs(key));
    co_return result.isSuccess() && result.value().toBool();
}
