#include "services/auth/SessionStore.h"

#include "core/AppConstants.h"
#include "core/Utf8.h"
#include "core/channels/AppStorageClient.h"
#include "core/channels/KeychainClient.h"
#include "services/backend/BackendClient.h"
#include "services/backend/Session.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>

namespace {

// Saved sessions measure about 2 to 2.5 KB (an e-mail account, a Google account after a renewal); a text past
// this bound is no session the backend meant to hand out (a user record swollen with metadata), and the credential
// store, which on Windows keeps it in parts, is not where it belongs.
constexpr qsizetype kMaxSavedSessionBytes = 32 * 1024;

QString sessionKey()
{
    return u(app_constants::kSessionKey);
}

// The older session file's path in the host's app-data folder; nothing when the host cannot name the folder.
QCoro::Task<std::optional<QString>> legacySessionFile()
{
    const std::optional<QString> folder = co_await AppStorageClient::applicationSupportDirectory();
    if (!folder)
        co_return std::nullopt;
    QDir().mkpath(*folder);
    co_return QDir(*folder).filePath(u(app_constants::kLegacySessionFile));
}

QCoro::Task<> deleteLegacySessionFile()
{
    const auto path = co_await legacySessionFile();
    if (path && QFile::exists(*path))
        QFile::remove(*path);
}

} // namespace

SessionStore &SessionStore::instance()
{
    static SessionStore store;
    return store;
}

void SessionStore::follow(BackendClient *client)
{
    connect(client, &BackendClient::authStateChanged, client,
            [this](BackendClient::AuthEvent event, const std::optional<Session> &session) {
                if (session)
                    m_followed.start(write(session->toJsonText()));
                else if (event == BackendClient::AuthEvent::SignedOut)
                    m_followed.start(clear());
            });
}

QCoro::Task<> SessionStore::save(Session session)
{
    co_await write(session.toJsonText());
}

QCoro::Task<> SessionStore::acquire()
{
    ++m_pending;
    if (!m_busy) {
        m_busy = true;
        co_return;
    }
    async::Completion<> turn;
    m_waiting.push_back(turn);
    co_await turn.wait();  // release() handed the store over: m_busy stays set
}

void SessionStore::release()
{
    --m_pending;
    if (!m_waiting.empty()) {
        async::Completion<> next = m_waiting.front();
        m_waiting.pop_front();
        next.complete();
        return;
    }
    m_busy = false;
    if (m_pending == 0)
        Q_EMIT settled();
}

QCoro::Task<> SessionStore::write(QString jsonText)
{
    if (jsonText.toUtf8().size() > kMaxSavedSessionBytes)
        co_return;  // the copy saved before stays as it was
    co_await acquire();
    // The older file may be the only other copy: it goes only once the credential store has the session.
    const bool written = co_await KeychainClient::write(sessionKey(), jsonText);
    if (written)
        co_await deleteLegacySessionFile();
    release();
}

QCoro::Task<> SessionStore::clear()
{
    co_await acquire();
    (void)co_await KeychainClient::remove(sessionKey());
    co_await deleteLegacySessionFile();
    release();
}

QCoro::Task<std::optional<QString>> SessionStore::readSavedText()
{
    const std::optional<QString> stored = co_await KeychainClient::read(sessionKey());
    if (stored && !stored->isEmpty())
        co_return stored;
    const std::optional<QString> path = co_await legacySessionFile();
    if (!path || !QFile::exists(*path))
        co_return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    if (text.trimmed().isEmpty()) {
        QFile::remove(*path);
        co_return std::nullopt;
    }
    // The file goes only once the credential store took its text, so a failed write never loses the session.
    co_await acquire();
    const bool written = co_await KeychainClient::write(sessionKey(), text);
    if (written)
        QFile::remove(*path);
    release();
    co_return text;
}

QCoro::Task<> SessionStore::flushed()
{
    while (m_pending > 0)
        co_await qCoro(this, &SessionStore::settled);
}
