#pragma once

#include "services/HandlerContext.h"
#include "services/HandlerResult.h"

#include <optional>

namespace devbackend {

// The maker's REST API's check of the signed headers, which every route makes first: X-Signature must be the
// HMAC-SHA-256 of "timestamp:device:METHOD:path" under the signing key, X-Timestamp within five minutes of now, and
// the Authorization token the time-window token of the current (or the just-ended) five-minute window.
class MakerSignature
{
public:
    static constexpr qint64 kWindowMs = 300'000;

    /// Nothing when the request is signed for its method and path (below /maker-api) at the state's now; else the
    /// API's 401 answer.
    [[nodiscard]] static std::optional<HandlerResult> check(const HandlerContext &ctx);

    [[nodiscard]] static QString windowToken(const QString &deviceId, qint64 windowStartMs, qint64 salt);
    [[nodiscard]] static QString signature(const QByteArray &timestamp, const QString &deviceId, const QByteArray &method,
                                           const QString &path);
};

} // namespace devbackend
