#include "model/State.h"

#include "model/DemoDates.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <set>

namespace devbackend {

namespace {

constexpr char kStateFile[] = "state.json";
constexpr char kObjectsDir[] = "objects";
// A bucket file of the seed may list demo objects (name, content type, the bytes in base64); they become
// objects of the bucket whose bytes stay in their record.
constexpr char kSeedObjectsKey[] = "seed_objects";
constexpr char kSeedBytesKey[] = "seed_base64";
// How many days the demo dates were moved when the state was made; a state saved without it was not moved.
constexpr char kDayShiftKey[] = "demo_day_shift";
// Per table, the digest of each demo row as the state was given it (State::rowDigest).
constexpr char kSeededDigestsKey[] = "seeded_digests";
// A seed table may list, per demo row, the digests of the forms earlier seeds gave it: a state saved before its
// digests were recorded still tells those rows from ones the user changed.
constexpr char kFormerDigestsKey[] = "former_row_digests";

QByteArray readFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    if (!file.commit())
        return false;
    // The state holds refresh tokens and password hashes: readable by this user only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString passwordHash(const QString &salt, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

Json &ensureObject(Json &parent, const char *key)
{
    if (!parent.contains(key) || !parent[key].is_object())
        parent[key] = Json::object();
    return parent[key];
}

Json &ensureArray(Json &parent, const char *key)
{
    if (!parent.contains(key) || !parent[key].is_array())
        parent[key] = Json::array();
    return parent[key];
}

} // namespace

bool State::loadSeed(const QByteArray &seed, QString *error)
{
    const auto parsed = parseJson(seed);
    if (!parsed || !parsed->is_object()) {
        *error = QStringLiteral("the seed is not a JSON object");
        return false;
    }
    const Json &keys = parsed->value("keys", Json::object());
    if (textAt(keys, "jwt_secret").isEmpty() || textAt(keys, "anon_key").isEmpty()) {
        *error = QStringLiteral("the seed has no keys.jwt_secret and keys.anon_key");
        return false;
    }
    m_seed = seed;
    const QDate today = m_demoToday.isValid() ? m_demoToday : QDate::currentDate();
    return buildFromSeed(DemoDates::shiftTo(*parsed, today), error);
}

bool State::buildFromSeed(qint64 dayShift, QString *error)
{
    Json seeded = parseJson(m_seed).value_or(Json::object());
    m_objects.clear();
    try {
        DemoDates::shift(seeded, dayShift);
        m_doc = seeded;
        normaliseSeed();
        recordSeededRows(seeded);
    } catch (const std::exception &e) {
        *error = QStringLiteral("the seed is malformed: %1").arg(QString::fromUtf8(e.what()));
        return false;
    }
    m_doc[kDayShiftKey] = dayShift;
    return true;
}

void State::addSeedObjects()
{
    for (auto &[bucketName, bucketJson] : m_doc["storage"]["buckets"].items()) {
        if (!bucketJson.is_object() || !bucketJson.contains(kSeedObjectsKey))
            continue;
        const Json listed = bucketJson[kSeedObjectsKey];
        bucketJson.erase(kSeedObjectsKey);
        if (!listed.is_array())
            continue;
        const QString bucketId = toQt(bucketName);
        for (const Json &seedObject : listed) {
            const QString name = textAt(seedObject, "name");
            const QString bytes = textAt(seedObject, "base64");
            if (name.isEmpty() || bytes.isEmpty() || findObject(bucketId, name))
                continue;
            const QString created =
                textAt(seedObject, "created_at").isEmpty() ? nowIso() : textAt(seedObject, "created_at");
            m_doc["storage"]["objects"].push_back(Json{{"id", toStd(newUuid())},
                                                       {"bucket_id", toStd(bucketId)},
                                                       {"name", toStd(name)},
                                                       {"created_at", toStd(created)},
                                                       {"updated_at", toStd(created)},
                                                       {"content_type", toStd(textAt(seedObject, "content_type"))},
                                                       {"cache_control", "3600"},
                                                       {"size", QByteArray::fromBase64(bytes.toLatin1()).size()},
                                                       {kSeedBytesKey, toStd(bytes)}});
        }
    }
}

void State::resetToSeed()
{
    QString ignored;
    loadSeed(m_seed, &ignored);
    save();
}

// Seeds are written by hand: passwords in clear, identities left out. The state keeps only salted hashes and
// complete user records, as the auth service does.
void State::normaliseSeed()
{
    for (const char *key : {"sessions", "refresh_tokens", "confirmations", "users"})
        ensureArray(m_doc, key);
    ensureObject(m_doc, "auth");
    ensureObject(m_doc, "tables");
    Json &storage = ensureObject(m_doc, "storage");
    ensureObject(storage, "buckets");
    ensureArray(storage, "objects");
    addSeedObjects();

    for (Json &user : m_doc["users"]) {
        if (user.contains("password")) {
            const QString password = textAt(user, "password");
            user.erase("password");
            setPassword(user, password);
        }
        const QString created = textAt(user, "created_at").isEmpty() ? nowIso() : textAt(user, "created_at");
        for (const auto &[key, fallback] : std::initializer_list<std::pair<const char *, Json>>{
                 {"aud", "authenticated"}, {"role", "authenticated"}, {"phone", ""}, {"email_confirmed_at", nullptr},
                 {"created_at", toStd(created)}, {"updated_at", toStd(created)}, {"app_metadata", Json::object()},
                 {"user_metadata", Json::object()}, {"is_anonymous", false}}) {
            if (!user.contains(key))
                user[key] = fallback;
        }
        Json &app = user["app_metadata"];
        if (!app.contains("provider"))
            app["provider"] = "email";
        if (!app.contains("providers"))
            app["providers"] = Json::array({app["provider"]});
        if (!user.contains("identities") || !user["identities"].is_array()) {
            const std::string provider = app["provider"].get<std::string>();
            Json data = user["user_metadata"];
            data["email"] = user.value("email", "");
            data["email_verified"] = !user["email_confirmed_at"].is_null();
            data["phone_verified"] = false;
            data["sub"] = user["id"];
            user["identities"] = Json::array({Json{
                {"identity_id", toStd(newUuid())},
                {"id", provider == "email" ? user["id"] : Json(toStd(QStringLiteral("demo-") + QString::fromStdString(provider)
                                                                  + QStringLiteral("-") + textAt(user, "id").left(8)))},
                {"user_id", user["id"]},
                {"identity_data", data},
                {"provider", provider},
                {"last_sign_in_at", user["created_at"]},
                {"created_at", user["created_at"]},
                {"updated_at", user["created_at"]},
                {"email", user.value("email", "")}}});
        }
    }
    for (auto &[name, table] : m_doc["tables"].items()) {
        (void)name;
        ensureArray(table, "rows");
        ensureObject(table, "columns");
        for (Json &row : table["rows"])
            for (const auto &[column, declaration] : table["columns"].items())
                if (!row.contains(column))
                    row[column] = columnDefault(declaration);
    }
}

// Which demo rows the state has been given, per table, by primary key: an upgrade adds the seed's rows that are
// new, never one the user has since deleted.
void State::recordSeededRows(const Json &seeded)
{
    Json known = Json::object();
    for (const auto &[name, table] : seeded["tables"].items()) {
        const std::string key = toStd(primaryKey(table));
        Json keys = Json::array();
        for (const Json &row : table["rows"])
            keys.push_back(toStd(textOf(row.value(key, Json()))));
        known[name] = keys;
    }
    m_doc["seeded_rows"] = known;
    m_doc["seed_version"] = seeded.value("version", Json(0));
    // What each demo row held when it was given (as the state keeps it, column defaults in), so an upgrade can
    // replace the ones nobody has changed since.
    Json digests = Json::object();
    for (const auto &[name, table] : m_doc["tables"].items()) {
        const std::string key = toStd(primaryKey(table));
        Json &rows = digests[name] = Json::object();
        for (const Json &row : table["rows"])
            rows[toStd(textOf(row.value(key, Json())))] = toStd(rowDigest(row));
    }
    m_doc[kSeededDigestsKey] = digests;
}

QString State::rowDigest(const Json &row)
{
    // Sorted keys at every level, and no null members at the top (a column added later with no default).
    nlohmann::json canonical = nlohmann::json::parse(dumpJson(row).toStdString(), nullptr, false);
    if (canonical.is_object())
        for (auto it = canonical.begin(); it != canonical.end();)
            it = it->is_null() ? canonical.erase(it) : std::next(it);
    const QByteArray text = QByteArray::fromStdString(canonical.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32));
}

qint64 State::seedVersion() const
{
    const Json version = m_doc.value("seed_version", Json(0));
    return version.is_number_integer() ? version.get<qint64>() : 0;
}

bool State::attachDataDir(const QString &dir, QString *error)
{
    if (!QDir().mkpath(dir) || !QDir(dir).mkpath(QLatin1String(kObjectsDir))) {
        *error = QStringLiteral("cannot create the data folder %1").arg(dir);
        return false;
    }
    m_dataDir = dir;
    bool ok = false;
    const QByteArray saved = readFile(QDir(dir).filePath(QLatin1String(kStateFile)), &ok);
    if (!ok) {
        save();
        return true;
    }
    const auto parsed = parseJson(saved);
    if (!parsed || !parsed->is_object() || textAt(parsed->value("keys", Json::object()), "jwt_secret").isEmpty()) {
        *error = QStringLiteral("the saved state in %1 is damaged; remove it to start from the seed").arg(dir);
        return false;
    }
    const Json savedShift = parsed->value(kDayShiftKey, Json(0));
    const qint64 dayShift = savedShift.is_number_integer() ? savedShift.get<qint64>() : 0;
    if (dayShift != m_doc.value(kDayShiftKey, Json(0)).get<qint64>() && !buildFromSeed(dayShift, error))
        return false;
    const Json seeded = m_doc;
    m_doc = *parsed;
    m_objects.clear();
    try {
        normaliseSeed(); // a state saved by an older build may lack sections this one reads
        upgradeFromSeed(seeded);
    } catch (const std::exception &e) {
        *error = QStringLiteral("the saved state in %1 is damaged (%2); remove it to start from the seed")
                     .arg(dir, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// A data folder outlives seed changes: tables, columns, demo rows, buckets, settings and accounts that the seed
// gained since the state was saved are added, and the tables' declarations follow the seed, while every row and
// account the state already holds stays as the user left it.
void State::upgradeFromSeed(const Json &seeded)
{
    for (const auto &[key, value] : seeded["auth"].items())
        if (!m_doc["auth"].contains(key))
            m_doc["auth"][key] = value;
    for (const auto &[key, value] : seeded["storage"]["buckets"].items())
        if (!m_doc["storage"]["buckets"].contains(key))
            m_doc["storage"]["buckets"][key] = value;
    for (const Json &object : seeded["storage"]["objects"])
        if (object.contains(kSeedBytesKey) && !findObject(textAt(object, "bucket_id"), textAt(object, "name")))
            m_doc["storage"]["objects"].push_back(object);
    for (const Json &user : seeded["users"])
        if (!findUser(textAt(user, "id")) && !findUserByEmail(textAt(user, "email")))
            m_doc["users"].push_back(user);
    for (const auto &[name, table] : seeded["tables"].items())
        upgradeTable(name, table);

    // Keys seen before stay seen, so a demo row the user deleted under an older seed does not come back.
    Json known = m_doc.value("seeded_rows", Json::object());
    if (!known.is_object())
        known = Json::object();
    for (const auto &[name, keys] : seeded["seeded_rows"].items()) {
        Json &list = known[name];
        if (!list.is_array())
            list = Json::array();
        for (const Json &key : keys)
            if (std::find(list.begin(), list.end(), key) == list.end())
                list.push_back(key);
    }
    m_doc["seeded_rows"] = known;
    m_doc["seed_version"] = seeded.value("seed_version", Json(0));
    m_doc.erase("reset_codes"); // kept by older builds outside the tables; the codes were short-lived anyway
    save();
}

void State::upgradeTable(const std::string &name, const Json &seededTable)
{
    // Taken in this order: a key added to the document moves the others (an ordered object is a vector).
    if (!m_doc[kSeededDigestsKey].is_object())
        m_doc[kSeededDigestsKey] = Json::object();
    Json &given = m_doc[kSeededDigestsKey][name];
    if (!given.is_object())
        given = Json::object();
    Json &tables = m_doc["tables"];
    if (!tables.contains(name)) {
        tables[name] = seededTable;
        tables[name].erase(kFormerDigestsKey);
        for (const Json &row : seededTable["rows"])
            given[toStd(textOf(row.value(toStd(primaryKey(seededTable)), Json())))] = toStd(rowDigest(row));
        return;
    }
    Json &table = tables[name];

    // The demo rows nobody changed: still as the state was given them, or, in a state from before that record,
    // as an earlier seed gave them. Told before the columns below change any row.
    const std::string rowKey = toStd(primaryKey(table));
    const Json former = seededTable.value(kFormerDigestsKey, Json::object());
    std::set<std::string> untouched;
    for (const Json &row : table["rows"]) {
        const std::string id = toStd(textOf(row.value(rowKey, Json())));
        const Json now = toStd(rowDigest(row));
        const Json earlier = former.is_object() ? former.value(id, Json::array()) : Json::array();
        const bool asGiven = given.contains(id) ? given[id] == now
                                                : earlier.is_array() && std::find(earlier.begin(), earlier.end(), now) != earlier.end();
        if (asGiven)
            untouched.insert(id);
    }

    for (const auto &[key, value] : seededTable.items())
        if (key != "rows" && key != "columns" && key != kFormerDigestsKey)
            table[key] = value;
    for (const auto &[column, declaration] : seededTable["columns"].items()) {
        const bool added = !table["columns"].contains(column);
        table["columns"][column] = declaration;
        if (added)
            for (Json &row : table["rows"])
                if (!row.contains(column))
                    row[column] = columnDefault(declaration);
    }

    // A state from before the record of seeded rows counts the rows it holds as the ones it was given.
    const Json known = m_doc.value("seeded_rows", Json::object()).value(name, Json());
    const std::string key = toStd(primaryKey(table));
    for (const Json &row : seededTable["rows"]) {
        const Json id = row.value(key, Json());
        const std::string idText = toStd(textOf(id));
        const bool seen = known.is_array() && std::find(known.begin(), known.end(), Json(idText)) != known.end();
        Json *current = findRowByKey(QString::fromStdString(name), id);
        if (!current) {
            if (!seen) {
                table["rows"].push_back(row);
                given[idText] = toStd(rowDigest(row));
            }
        } else if (untouched.count(idText)) {
            // Never changed by the user: the seed's newer form takes its place.
            *current = row;
            given[idText] = toStd(rowDigest(row));
        }
    }
}

void State::save()
{
    if (m_dataDir.isEmpty())
        return;
    // Compact: indentation grows with nesting, so an indented copy of a deeply nested value is many times its size.
    if (!writeFileAtomically(QDir(m_dataDir).filePath(QLatin1String(kStateFile)), dumpJson(m_doc)))
        qWarning("devbackend: could not save the state in %s", qPrintable(m_dataDir));
}

QByteArray State::jwtSecret() const
{
    return textAt(m_doc["keys"], "jwt_secret").toUtf8();
}

QString State::anonKey() const
{
    return textAt(m_doc["keys"], "anon_key");
}

Json State::authSetting(const char *key, const Json &fallback) const
{
    const Json &auth = m_doc["auth"];
    return auth.contains(key) && !auth[key].is_null() ? auth[key] : fallback;
}

void State::setAuthSetting(const char *key, const Json &value)
{
    m_doc["auth"][key] = value;
}

qint64 State::now() const
{
    return nowMs() / 1000;
}

qint64 State::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch() + m_timeOffset * 1000;
}

QString State::isoFromMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
           + QStringLiteral("000Z");
}

Json *State::findUser(const QString &id)
{
    for (Json &user : m_doc["users"])
        if (textAt(user, "id") == id)
            return &user;
    return nullptr;
}

Json *State::findUserByEmail(const QString &email)
{
    const QString wanted = email.trimmed().toLower();
    if (wanted.isEmpty())
        return nullptr;
    for (Json &user : m_doc["users"])
        if (textAt(user, "email").toLower() == wanted)
            return &user;
    return nullptr;
}

Json &State::addUser(Json user)
{
    m_doc["users"].push_back(std::move(user));
    return m_doc["users"].back();
}

void State::setPassword(Json &user, const QString &password)
{
    const QString salt = randomToken(12);
    user["password_salt"] = toStd(salt);
    user["password_hash"] = toStd(passwordHash(salt, password));
}

bool State::checkPassword(const Json &user, const QString &password) const
{
    const QString hash = textAt(user, "password_hash");
    return !hash.isEmpty() && passwordHash(textAt(user, "password_salt"), password) == hash;
}

Json *State::table(const QString &name)
{
    Json &tables = m_doc["tables"];
    const auto it = tables.find(toStd(name));
    return it == tables.end() ? nullptr : &*it;
}

QString State::ownerColumn(const Json &table)
{
    return textAt(table, "owner_column");
}

bool State::isPrivate(const Json &table)
{
    return table.value("private", Json(false)).is_boolean() && table.value("private", Json(false)).get<bool>();
}

QString State::columnType(const Json &declaration)
{
    return declaration.is_object() ? textAt(declaration, "type") : textOf(declaration);
}

Json State::columnDefault(const Json &declaration)
{
    return declaration.is_object() ? declaration.value("default", Json()) : Json();
}

Json *State::findRow(const QString &tableName, const RowMatch &match)
{
    Json *t = table(tableName);
    if (!t)
        return nullptr;
    for (Json &row : (*t)["rows"])
        if (match(row))
            return &row;
    return nullptr;
}

Json *State::findRowByKey(const QString &tableName, const Json &key)
{
    const Json *t = table(tableName);
    if (!t)
        return nullptr;
    const std::string column = toStd(primaryKey(*t));
    const QString wanted = textOf(key);
    return findRow(tableName, [&](const Json &row) { return textOf(row.value(column, Json())) == wanted; });
}

QString State::primaryKey(const Json &table)
{
    const QString key = textAt(table, "primary_key");
    return key.isEmpty() ? QStringLiteral("id") : key;
}

std::vector<State::RowChange> State::update(const QString &tableName, const RowMatch &match, const Json &set)
{
    std::vector<RowChange> changes;
    Json *t = table(tableName);
    if (!t || !set.is_object())
        return changes;
    const std::string key = toStd(primaryKey(*t));
    for (Json &row : (*t)["rows"]) {
        if (!match(row))
            continue;
        for (const auto &[column, value] : set.items())
            row[column] = value;
        changes.push_back({tableName, QStringLiteral("UPDATE"), row, Json{{key, row.value(key, Json())}}});
    }
    if (!changes.empty()) {
        save();
        for (const RowChange &change : changes)
            announce(change);
    }
    return changes;
}

State::RowChange State::upsert(const QString &tableName, const Json &row)
{
    Json *t = table(tableName);
    if (!t || !row.is_object())
        return {};
    const std::string key = toStd(primaryKey(*t));
    const Json id = row.value(key, Json());
    for (Json &existing : (*t)["rows"]) {
        if (existing.value(key, Json()) == id) {
            for (const auto &[column, value] : row.items())
                existing[column] = value;
            RowChange change{tableName, QStringLiteral("UPDATE"), existing, Json{{key, id}}};
            save();
            announce(change);
            return change;
        }
    }
    Json inserted = row;
    for (const auto &[column, declaration] : (*t)["columns"].items())
        if (!inserted.contains(column))
            inserted[column] = columnDefault(declaration);
    (*t)["rows"].push_back(inserted);
    RowChange change{tableName, QStringLiteral("INSERT"), inserted, Json::object()};
    save();
    announce(change);
    return change;
}

std::vector<State::RowChange> State::remove(const QString &tableName, const RowMatch &match)
{
    std::vector<RowChange> changes;
    Json *t = table(tableName);
    if (!t)
        return changes;
    const std::string key = toStd(primaryKey(*t));
    Json kept = Json::array();
    for (Json &row : (*t)["rows"]) {
        if (match(row))
            changes.push_back({tableName, QStringLiteral("DELETE"), Json::object(), Json{{key, row.value(key, Json())}}, row});
        else
            kept.push_back(std::move(row));
    }
    // Every row went through kept, the ones that stay moved into it, so it goes back even when nothing matched.
    (*t)["rows"] = std::move(kept);
    if (changes.empty())
        return changes;
    save();
    for (const RowChange &change : changes)
        announce(change);
    return changes;
}

void State::announce(const RowChange &change)
{
    if (m_listener)
        m_listener(change);
}

Json *State::bucket(const QString &name)
{
    Json &buckets = m_doc["storage"]["buckets"];
    const auto it = buckets.find(toStd(name));
    return it == buckets.end() ? nullptr : &*it;
}

Json *State::findObject(const QString &bucketName, const QString &name)
{
    for (Json &object : m_doc["storage"]["objects"])
        if (textAt(object, "bucket_id") == bucketName && textAt(object, "name") == name)
            return &object;
    return nullptr;
}

QString State::objectFilePath(const QString &id) const
{
    // The file is named by the object's id, never by the client's path, so no request can reach outside.
    return QDir(m_dataDir).filePath(QLatin1String(kObjectsDir) + QLatin1Char('/') + id);
}

QByteArray State::objectBytes(const Json &object) const
{
    const QString id = textAt(object, "id");
    if (m_objects.contains(id))
        return m_objects.value(id);
    // A demo object of the seed carries its few bytes in its record until something overwrites it.
    if (object.contains(kSeedBytesKey))
        return QByteArray::fromBase64(textAt(object, kSeedBytesKey).toLatin1());
    if (m_dataDir.isEmpty())
        return {};
    bool ok = false;
    return readFile(objectFilePath(id), &ok);
}

Json State::putObject(const QString &bucketName, const QString &name, const QByteArray &bytes,
                      const QString &contentType, const QString &cacheControl)
{
    Json *object = findObject(bucketName, name);
    const QString now = nowIso();
    if (!object) {
        m_doc["storage"]["objects"].push_back(
            Json{{"id", toStd(newUuid())}, {"bucket_id", toStd(bucketName)}, {"name", toStd(name)},
                 {"created_at", toStd(now)}});
        object = &m_doc["storage"]["objects"].back();
    }
    object->erase(kSeedBytesKey);
    (*object)["updated_at"] = toStd(now);
    (*object)["content_type"] = toStd(contentType);
    (*object)["cache_control"] = toStd(cacheControl);
    (*object)["size"] = bytes.size();
    const QString id = textAt(*object, "id");
    m_objects.insert(id, bytes);
    if (!m_dataDir.isEmpty() && !writeFileAtomically(objectFilePath(id), bytes))
        qWarning("devbackend: could not save the object %s", qPrintable(id));
    save();
    return *object;
}

QString State::newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString State::randomToken(int n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace devbackend
