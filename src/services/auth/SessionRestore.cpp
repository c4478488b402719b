#include "services/auth/SessionRestore.h"

#include "core/JsonReaders.h"
#include "services/auth/SessionStore.h"
#include "services/auth/SharedBackendClient.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendError.h"

namespace {

// A failure that says nothing about the saved session itself: the network, a time-out, the backend's own
// trouble. The saved copy must survive those.
bool isTransient(const BackendError &error)
{
    switch (error.kind()) {
    case BackendError::Kind::Network:
    case BackendError::Kind::Timeout:
    case BackendError::Kind::Malformed: return true;
    case BackendError::Kind::Http: return error.status() >= 500 || error.status() == 408 || error.status() == 429;
    case BackendError::Kind::Auth: return false;
    }
    return false;
}

enum class Fallback { Restored, Rejected, Transient };

// The last try for a saved text the client could not take: renew from its refresh token alone.
QCoro::Task<std::pair<Fallback, std::optional<Session>>> refreshFromSavedJson(QString jsonText)
{
    const auto parsed = json::parse(jsonText.toUtf8());
    if (!parsed || !parsed->is_object())
        co_return std::pair{Fallback::Rejected, std::optional<Session>()};
    const QString refreshToken = json::textAt(*parsed, "refresh_token");
    if (refreshToken.isEmpty())
        co_return std::pair{Fallback::Rejected, std::optional<Session>()};
    try {
        const AuthResponse answer = co_await SharedBackendClient::get().refreshSession(refreshToken);
        if (answer.session)
            co_await SessionStore::instance().save(*answer.session);
        co_return std::pair{answer.session ? Fallback::Restored : Fallback::Rejected, answer.session};
    } catch (const BackendError &e) {
        co_return std::pair{isTransient(e) ? Fallback::Transient : Fallback::Rejected, std::optional<Session>()};
    } catch (...) {
        // Not the backend's verdict on the token (the client's own failure): keep the copy for the next try.
        co_return std::pair{Fallback::Transient, std::optional<Session>()};
    }
}

} // namespace

QCoro::Task<std::optional<Session>> SessionRestore::ensureFresh()
{
    std::optional<Session> session = SharedBackendClient::get().currentSession();
    if (!session) {
        (void)co_await restore();
        session = SharedBackendClient::get().currentSession();
    }
    if (!session)
        co_return std::nullopt;
    if (!session->isExpired())
        co_return session;
    if (!session->refreshToken.isEmpty()) {
        // Overlapping callers share the client's one request for this token.
        const AuthResponse answer = co_await SharedBackendClient::get().refreshSession(session->refreshToken);
        if (answer.session)
            co_await SessionStore::instance().save(*answer.session);
        co_return answer.session;
    }
    co_await SessionStore::instance().clear();
    co_return std::nullopt;
}

QCoro::Task<std::optional<BackendUser>> SessionRestore::restore()
{
    const std::optional<QString> jsonText = co_await SessionStore::instance().readSavedText();
    if (!jsonText || jsonText->trimmed().isEmpty())
        co_return std::nullopt;
    bool transient = false;
    try {
        BackendClient &client = SharedBackendClient::get();
        const AuthResponse answer = co_await client.recoverSession(*jsonText);
        if (answer.session)
            co_await SessionStore::instance().save(*answer.session);
        if (answer.user)
            co_return answer.user;
        if (answer.session)
            co_return answer.session->user;
        if (auto user = SharedBackendClient::get().currentUser())
            co_return user;
        co_return std::nullopt;
    } catch (const BackendError &e) {
        transient = isTransient(e);
    } catch (...) {
        // Not the backend's verdict on the saved session: keep it for the next try.
        transient = true;
    }
    if (transient)
        co_return std::nullopt;  // offline or the backend in trouble: keep the saved copy for the next try
    const auto [outcome, session] = co_await refreshFromSavedJson(*jsonText);
    if (outcome == Fallback::Restored && session)
        co_return session->user;
    if (outcome == Fallback::Rejected)
        co_await SessionStore::instance().clear();
    co_return std::nullopt;
}

QCoro::Task<> SessionRestore::signOut()
{
    co_await SessionStore::instance().clear();
    co_await SharedBackendClient::get().signOut();
}
