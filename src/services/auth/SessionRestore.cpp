#include "services/auth/SessionRestore.h"

#include "core/JsonReaders.h"
#include "core/async/Completion.h"
#include "core/async/FinishedTask.h"
#include "services/auth/SessionStore.h"
#include "services/auth/SharedBackendClient.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendError.h"

#include <QObject>
#include <QPointer>

namespace {

// The session a restore had to leave unrenewed, watched until the client's own retries renew it or it ends. One
// watch per client: two restores that both meet the offline backend wait for the same session.
class PendingRecovery : public QObject
{
public:
    void watch(BackendClient *client)
    {
        if (m_client == client)
            return;
        settle(std::nullopt);
        m_done = async::Completion<std::optional<BackendUser>>();
        m_client = client;
        m_connections = {
            connect(client, &BackendClient::authStateChanged, this,
                    [this](BackendClient::AuthEvent event, const std::optional<Session> &session) {
                        using Event = BackendClient::AuthEvent;
                        if (event == Event::TokenRefreshed && session && !session->isExpired())
                            settle(session->user);
                        else if (event == Event::SignedIn || event == Event::SignedOut)
                            settle(std::nullopt);  // another sign-in, or nobody: not this restore's any more
                        // A renewed token already dead on arrival: the client retries, and so do we wait.
                    }),
            connect(client, &QObject::destroyed, this, [this]() { settle(std::nullopt); }),
        };
    }

    /// Nothing at once unless a watch runs: an earlier one's outcome belongs to whoever waited then.
    [[nodiscard]] QCoro::Task<std::optional<BackendUser>> wait() const
    {
        if (!m_client)
            return async::finishedTask(std::optional<BackendUser>());
        return m_done.wait();
    }

private:
    void settle(std::optional<BackendUser> user)
    {
        if (!m_client && m_connections.isEmpty())
            return;
        for (const QMetaObject::Connection &connection : m_connections)
            disconnect(connection);
        m_connections.clear();
        m_client = nullptr;
        // From the event loop: the waiter opens the workspace, whose loads call the client, which is still in
        // the middle of the renewal that announced the session.
        QMetaObject::invokeMethod(
            this, [done = m_done, user = std::move(user)]() mutable { done.complete(std::move(user)); },
            Qt::QueuedConnection);
    }

    QPointer<BackendClient> m_client;
    async::Completion<std::optional<BackendUser>> m_done;
    QList<QMetaObject::Connection> m_connections;
};

PendingRecovery &pendingRecovery()
{
    static PendingRecovery recovery;
    return recovery;
}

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
    if (transient) {
        // Offline or the backend in trouble: keep the saved copy for the next try. The client holds the session
        // and renews it on its own once the backend answers again; whoever waits for the restore hears of it.
        BackendClient &client = SharedBackendClient::get();
        const std::optional<Session> &held = client.currentSession();
        if (held && !held->refreshToken.isEmpty())
            pendingRecovery().watch(&client);
        co_return std::nullopt;
    }
    const auto [outcome, session] = co_await refreshFromSavedJson(*jsonText);
    if (outcome == Fallback::Restored && session)
        co_return session->user;
    if (outcome == Fallback::Rejected)
        co_await SessionStore::instance().clear();
    co_return std::nullopt;
}

QCoro::Task<std::optional<BackendUser>> SessionRestore::recovered()
{
    return pendingRecovery().wait();
}

QCoro::Task<> SessionRestore::signOut()
{
    co_await SessionStore::instance().clear();
    co_await SharedBackendClient::get().signOut();
}
