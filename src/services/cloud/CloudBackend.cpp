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

QCoro::Task<json::Json> standardInvokeFunction(QString name, json::Json body, CloudBackend::Limit limit)
{
    // The client limits a call overall. Until it can tell a stalled upload from a slow one, a call that asks for
    // a limit without progress gets the same span as its overall limit.
    const auto overall = limit.overall ? limit.overall : limit.withoutProgress;
    co_return co_await DesktopAuthService::client().invokeFunction(std::move(name), std::move(body), overall);
}
} // namespace

CloudBackend CloudBackend::standard()
{
    return CloudBackend{&standardEnsureFreshSession, &standardSelect, &standardRpc, &standardInvokeFunction};
}
