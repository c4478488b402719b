#pragma once

#include "core/JsonReaders.h"
#include "services/backend/TableQuery.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// What the cloud calls need of the backend: the session step, table reads, procedure calls and hosted-function
// calls. standard() is the app's one backend client behind the auth service; tests put fakes in its place.
// Every member throws what the backend client throws (BackendError), and the session step what the auth
// service's ensureFreshSession throws.
struct CloudBackend
{
    /// The limits of one hosted-function call. Without either, the client's default overall limit applies; with
    /// only withoutProgress there is no overall one.
    struct Limit
    {
        std::optional<std::chrono::milliseconds> overall;
        /// The call fails when nothing moves (neither the upload nor the answer) for this long; a slow line can
        /// still carry a large body.
        std::optional<std::chrono::milliseconds> withoutProgress;
    };

    /// Renews the session when it is about to expire; its result is not looked at.
    std::function<QCoro::Task<>()> ensureSession;
    /// The JSON array of rows.
    std::function<QCoro::Task<json::Json>(TableQuery query)> select;
    /// A procedure called without parameters; its JSON result.
    std::function<QCoro::Task<json::Json>(QString name)> rpc;
    /// POST to a hosted function (a null body sends none); the decoded answer of a 2xx status.
    std::function<QCoro::Task<json::Json>(QString name, json::Json body, Limit limit)> invokeFunction;
    /// The same POST with the 2xx answer's body undecoded (empty for none), for an answer decoded off the UI
    /// thread and within bounds.
    std::function<QCoro::Task<QByteArray>(QString name, json::Json body, Limit limit)> invokeFunctionUndecoded;

    [[nodiscard]] static CloudBackend standard();
};
