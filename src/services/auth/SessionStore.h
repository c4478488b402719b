#pragma once

#include "core/async/Completion.h"
#include "core/async/TaskSet.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <deque>
#include <optional>

class BackendClient;
struct Session;

// The saved copy of the signed-in session: the host's credential store under `supabase_session_json`, and the
// older session file in the host's app-data folder, which it takes over. Process-wide; one write or delete at a
// time, in the order asked for, so an older session can never land after a newer one.
//
// Every operation returns an outcome and never throws (the credential store's client never does).
class SessionStore : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static SessionStore &instance();

    /// Saves every session client comes to hold (its own renewals included) and clears the saved copy when the
    /// backend ends the session; the saves run in order, kept here until they end.
    void follow(BackendClient *client);

    /// Writes a session (and drops the older session file once the credential store has it). A session whose
    /// text passes 32 KB is not written: the copy saved before stays.
    [[nodiscard]] QCoro::Task<> save(Session session);
    /// Deletes the saved copy and the older file.
    [[nodiscard]] QCoro::Task<> clear();
    /// The saved text: the credential store's, else the older file's, which the store then takes over. Nothing
    /// when neither holds any.
    [[nodiscard]] QCoro::Task<std::optional<QString>> readSavedText();

    /// Resumes once every save and clear begun before it has ended (at once when none is running).
    [[nodiscard]] QCoro::Task<> flushed();

Q_SIGNALS:
    /// Nothing is being written or deleted any more.
    void settled();

private:
    SessionStore() = default;
    [[nodiscard]] QCoro::Task<> write(QString jsonText);
    [[nodiscard]] QCoro::Task<> acquire();
    void release();

    bool m_busy = false;
    std::deque<async::Completion<>> m_waiting;  // writers in line for the store, first come first served
    int m_pending = 0;  // saves and clears begun and not yet ended
    async::TaskSet m_followed;
};
