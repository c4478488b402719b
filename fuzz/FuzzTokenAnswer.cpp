// The auth service's token answer and the saved session, read from any bytes: as a token answer (expiry counted
// from its lifetime), as the saved JSON text, and as an access token whose claims are read. A session read once
// survives its own JSON form (read, write, read gives the same session), and its expiry and claims can be asked.
#include "services/backend/Session.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

// A fixed moment, so a finding replays the same way: 2026-01-01 00:00:00 UTC.
constexpr qint64 kNowMs = 1'767'225'600'000;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void use(const std::optional<Session> &session)
{
    if (!session)
        return;
    const json::Json written = session->toJson();
    const std::optional<Session> again = Session::fromJson(written);
    check(again && again->toJson() == written);
    check(Session::fromJsonText(session->toJsonText())->toJson() == written);
    (void)session->isExpired(kNowMs);
    (void)session->accessTokenClaim("exp");
    (void)session->accessTokenClaim("session_id");

    const std::optional<BackendUser> user = BackendUser::fromJson(session->user.toJson());
    check(user && user->toJson() == session->user.toJson());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<json::Json> answer = json::parse(bytes)) {
        use(Session::fromTokenAnswer(*answer, kNowMs));
        use(Session::fromJson(*answer));
        if (const std::optional<BackendUser> user = BackendUser::fromJson(*answer)) {
            const std::optional<BackendUser> again = BackendUser::fromJson(user->toJson());
            check(again && again->toJson() == user->toJson());
        }
    }
    const QString token = QString::fromUtf8(bytes);
    (void)Session::tokenClaim(token, "exp");
    (void)Session::tokenClaim(token, "sub");
    return 0;
}
