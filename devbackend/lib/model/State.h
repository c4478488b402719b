#pragma once

#include "model/DevJson.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace devbackend {

// Everything the devbackend knows: keys, users, sign-in sessions, tables, stored objects. It starts from a seed
// and, with a data folder, is written there after every change (atomically) and read back at the next start.
class State
{
public:
    struct RowChange
    {
        QString table;
        QString type;        // INSERT, UPDATE or DELETE
        Json record;         // empty for DELETE
        Json oldRecord;      // the primary key only, as the realtime service sends it by default
        Json removed;        // DELETE: the whole row, which decides who may hear of it (never sent)
    };
    using ChangeListener = std::function<void(const RowChange &)>;

    /// The day the demo data is dated to (see DemoDates); unset, the computer's date when the seed is loaded.
    void setDemoToday(const QDate &day) { m_demoToday = day; }
    /// Replaces the whole state by the seed (a JSON object), its demo dates moved to the demo's today; false with
    /// a reason when the seed is unusable.
    bool loadSeed(const QByteArray &seed, QString *error);
    /// Uses `dir` for keeping state: loads the state saved there, or saves the current one when there is none. A
    /// saved state keeps the dates it was made with, and what the seed gained since is dated the same way.
    bool attachDataDir(const QString &dir, QString *error);
    /// The seed's version ("version" of seed.json); a saved state records the version it was last brought to.
    [[nodiscard]] qint64 seedVersion() const;
    /// Goes back to the seed last loaded (tests and demos start over without a restart).
    void resetToSeed();
    /// The data folder, empty when the state lives in memory only.
    [[nodiscard]] const QString &dataDir() const { return m_dataDir; }
    /// Writes the state to the data folder, if there is one.
    void save();

    Json &doc() { return m_doc; }
    const Json &doc() const { return m_doc; }

    [[nodiscard]] QByteArray jwtSecret() const;
    [[nodiscard]] QString anonKey() const;
    /// A value of the seed's "auth" section, or `fallback`.
    [[nodiscard]] Json authSetting(const char *key, const Json &fallback) const;
    void setAuthSetting(const char *key, const Json &value);

    /// Seconds since the epoch, moved by the time offset the control surface sets.
    [[nodiscard]] qint64 now() const;
    [[nodiscard]] qint64 nowMs() const;
    void setTimeOffset(qint64 seconds) { m_timeOffset = seconds; }
    [[nodiscard]] qint64 timeOffset() const { return m_timeOffset; }
    /// ISO-8601 in UTC with microseconds, the form the auth service writes its dates in.
    [[nodiscard]] static QString isoFromMs(qint64 ms);
    [[nodiscard]] QString nowIso() const { return isoFromMs(nowMs()); }

    // Users
    Json *findUser(const QString &id);
    Json *findUserByEmail(const QString &email);
    Json &addUser(Json user);
    void setPassword(Json &user, const QString &password);
    [[nodiscard]] bool checkPassword(const Json &user, const QString &password) const;

    // Tables. Every collection, the private ones too (reset codes, checkout sessions, jobs), is a table declared
    // once in the seed (seed/tables/NAME.json): its columns with their types and defaults, `primary_key`,
    // `owner_column` (whose rows a signed-in user may read) and `private` (not served over REST, like a table
    // outside the exposed schema). Handlers change rows only through these calls, so the owner rule and the
    // realtime events hold for every table alike.
    using RowMatch = std::function<bool(const Json &)>;
    Json *table(const QString &name);
    [[nodiscard]] static QString ownerColumn(const Json &table);
    [[nodiscard]] static QString primaryKey(const Json &table);
    [[nodiscard]] static bool isPrivate(const Json &table);
    /// A column's type, from either declaration form ("text" or {"type": "text", "default": ...}).
    [[nodiscard]] static QString columnType(const Json &declaration);
    /// A column's default value (null unless declared).
    [[nodiscard]] static Json columnDefault(const Json &declaration);
    /// The first row `match` accepts, or null.
    Json *findRow(const QString &table, const RowMatch &match);
    /// The row whose primary key has this value, or null.
    Json *findRowByKey(const QString &table, const Json &key);
    /// Applies `set` to every row `match` accepts, announcing each change.
    std::vector<RowChange> update(const QString &table, const RowMatch &match, const Json &set);
    /// Inserts the row (declared columns it lacks take their defaults), or merges it into the row with the same
    /// primary key; announces the change.
    RowChange upsert(const QString &table, const Json &row);
    /// Removes every row `match` accepts, announcing a DELETE for each.
    std::vector<RowChange> remove(const QString &table, const RowMatch &match);
    void setChangeListener(ChangeListener listener) { m_listener = std::move(listener); }

    // Storage
    Json *bucket(const QString &name);
    Json *findObject(const QString &bucket, const QString &name);
    [[nodiscard]] QByteArray objectBytes(const Json &object) const;
    /// Stores the bytes under bucket/name, replacing an earlier object of that name; gives the object record.
    Json putObject(const QString &bucket, const QString &name, const QByteArray &bytes, const QString &contentType,
                   const QString &cacheControl);

    /// What a row holds, as a short digest that neither key order nor null members change: how an upgrade tells a
    /// demo row the user never changed from one they did.
    [[nodiscard]] static QString rowDigest(const Json &row);

    /// A random version 4 UUID.
    [[nodiscard]] static QString newUuid();
    /// `n` random bytes as base64url text.
    [[nodiscard]] static QString randomToken(int n);

private:
    bool buildFromSeed(qint64 dayShift, QString *error);
    void normaliseSeed();
    void addSeedObjects();
    void upgradeFromSeed(const Json &seeded);
    void upgradeTable(const std::string &name, const Json &seededTable);
    void recordSeededRows(const Json &seeded);
    void announce(const RowChange &change);
    [[nodiscard]] QString objectFilePath(const QString &id) const;

    Json m_doc = Json::object();
    QByteArray m_seed;
    QString m_dataDir;
    QHash<QString, QByteArray> m_objects; // object id -> bytes
    qint64 m_timeOffset = 0;
    QDate m_demoToday;
    ChangeListener m_listener;
};

} // namespace devbackend
