/*
 * Asks the host for its folder in one channel call and turns a failure answer into nothing instead
 * of an exception.
 */
#include "core/channels/AppStorageClient.h"

#include "core/channels/HostMessenger.h"
#include "protocol/AppStorage.h"

QCoro::Task<std::optional<QString>> AppStorageClient::applicationSupportDirectory()
{
    namespace storage = protocol::app_storage;
    const auto result = co_await HostMessenger::channel(storage::kChannel)
                            .invoke(QString::fromLatin1(storage::kApplicationSupportDirectory));
    // An empty path counts as no path, so callers never get "" here.
    if (!result.isSuccess() || !result.value().isString() || result.value().toString().isEmpty())
        co_return std::nullopt;
    co_return result.value().toString();
}
