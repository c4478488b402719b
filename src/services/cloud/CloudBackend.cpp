/*
 * Binds the members of CloudBackend to the one client of DesktopAuthService. Each adapter fetches
 * the client when it is called and moves its arguments on, and the function calls first translate
 * their limits into TransferOptions.
 */
#include "services/cloud/CloudBackend.h"

#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"

namespace {
QCoro::Task<> standardEnsureFreshSession()
{
    (void)co_await DesktopAuthService::ensureFreshSession();
}

QCoro::Task<json::Json> standardSelect(TableQuery query)
{
    co_return co_await DesktopAuthService::client().select(std::move(query));
}

QCoro::Task<json::Json> standardRpc(QString name)
{
    co_return co_await DesktopAuthService::client().rpc(std::move(name));
}

// Leaves onProgress and maxBytes unset, so the client's own size limit holds. A Limit of no
// overall time and 30 s without progress becomes an unset timeout with a stallLimit of 30 s, which
// means no overall limit.
TransferOptions optionsOf(const CloudBackend::Limit &limit)
{
    TransferOptions options;
    options.timeout = limit.overall;
    options.stallLimit = limit.withoutProgress;
    return options;
}

QCoro::Task<json::Json> standardInvokeFunction(QString name, json::Json body, CloudBackend::Limit limit)
{
    TransferOptions options = optionsOf(limit);
    // A local before the wait: GCC 12 destroys the temporaries of an awaited full-expression a second time, and
    // the options carry a function.
    auto call = DesktopAuthService::client().invokeFunction(std::move(name), std::move(body), std::move(options));
    co_return co_await std::move(call);
}
QCoro::Task<QByteArray> standardInvokeFunctionUndecoded(QString name, json::Json body, CloudBackend::Limit limit)
{
    TransferOptions options = optionsOf(limit);
    // Held in a local for the same reason as in standardInvokeFunction.
    auto call = DesktopAuthService::client().invokeFunctionUndecoded(std::move(name), std::move(body), std::move(options));
    co_return co_await std::move(call);
}
} // namespace

CloudBackend CloudBackend::standard()
{
    // Aggregate initialisation goes by position, so this order must follow the declaration of the
    // members.
    return CloudBackend{&standardEnsureFreshSession, &standardSelect, &standardRpc, &standardInvokeFunction,
                        &standardInvokeFunctionUndecoded};
}
