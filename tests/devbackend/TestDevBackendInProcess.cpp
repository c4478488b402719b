// The devbackend library run inside the test process: the entry other rooms' tests may use instead of the
// program, the start-up refusals of unusable seeds and saved state, and a recording's own audio served as it is.

#include "cloud/DemoAudio.h"
#include "server/DevBackend.h"
#include "services/Outbox.h"
#include "model/State.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using devbackend::DevBackend;
using devbackend::DevBackendOptions;
using devbackend::HttpRequest;
using devbackend::Json;
using devbackend::textAt;

namespace {

// Builds by hand the parsed form that dispatch() takes, so a test needs no socket. The only header
// it sets is apikey, so every call made through it carries the project key but no user token.
HttpRequest request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body, const QString &anonKey)
{
    HttpRequest r;
    r.method = method;
    // The host has no port because nothing connects to it. The URL is there so that QUrl can split
    // path from query.
    r.url = QUrl(QStringLiteral("http://127.0.0.1") + pathAndQuery);
    r.path = r.url.path(QUrl::FullyDecoded);
    // The query is handed over still percent-encoded, while the path above is fully decoded.
    // Decoding the query first would turn an encoded & or = inside a value into a separator.
    r.queryItems = HttpRequest::decodeQuery(r.url.query(QUrl::FullyEncoded).toLatin1());
    r.headers.insert("apikey", anonKey.toUtf8());
    r.body = body;
    return r;
}

// Port 0 lets the system choose an unused port, so test programs running side by side do not
// collide. The real number is known only after start(), through port() or baseUrl(). Tests then
// fill in the data folder, seed or date they need.
DevBackendOptions onFreePort()
{
    DevBackendOptions options;
    options.port = 0;
    return options;
}

// Key of the recording whose dates the dating tests read. In the built-in seed it was recorded at
// 2026-12-15T00:30:12Z and named 20261215093012.m4a, so the name runs nine hours ahead of the UTC
// column.
constexpr char kFirstRecording[] = "c1a00001-0000-4000-8000-000000000001";

// Reads one column as text. A missing row gives the text "(no row)" instead of a null pointer, so
// a failed comparison shows whether the row was absent or held a different value.
QString column(devbackend::State &state, const QString &table, const char *key, const char *name)
{
    const Json *row = state.findRowByKey(table, key);
    return row ? textAt(*row, name) : QStringLiteral("(no row)");
}

// A recording's title as the app shows it: the recorder's time-stamp name read as date and time.
QString appTitleOf(const QString &fileName)
{
    // Needs fourteen digits at the very start of the name but captures only twelve: the seconds
    // must be present and are dropped. A name such as 20261213235041.m4a becomes "2026.12.13
    // 23:50", and a name without the stamp is returned unchanged.
    static const QRegularExpression stamp(u"\\A([0-9]{4})([0-9]{2})([0-9]{2})([0-9]{2})([0-9]{2})[0-9]{2}"_s);
    const QRegularExpressionMatch m = stamp.match(fileName);
    return m.hasMatch() ? u"%1.%2.%3 %4:%5"_s.arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5))
                        : fileName;
}

} // namespace

// Each test makes its own backend, and those that write files use their own temporary folder, so
// no state passes from one test to another. The slots ending in _data supply the rows for the slot
// of the same name. Q_OBJECT in a .cpp file is why the generated .moc is included at the bottom.
class TestDevBackendInProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatchesWithoutTheNetwork();
    void savedStateGainsNewSeedTables();
    void stateOfThePreviousVersionIsUpgraded();
    void demoRowTheUserDeletedStaysDeleted();
    void seedFolderIsMergedFromItsFiles();
    void demoDatedFromTheDayTheStateIsMade_data();
    void demoDatedFromTheDayTheStateIsMade();
    void savedStateKeepsItsDemoDates();
    void startRefusals_data();
    void startRefusals();
    void ownAudioIsServedAsItIs();
};

void TestDevBackendInProcess::dispatchesWithoutTheNetwork()
{
    // start() still comes first although the requests skip the network, because the key and the
    // accounts used below are read from the state of a started backend.
    DevBackend backend(onFreePort());
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    QVERIFY(backend.baseUrl().startsWith(QLatin1String("http://127.0.0.1:")));
    // A port other than 0 shows that the backend reports the port it was given, not the 0 it asked
    // for.
    QVERIFY(backend.port() != 0);
    // Connected after start(), so the count of one further down covers only what the sign-up
    // prints.
    QSignalSpy printed(&backend, &DevBackend::linePrinted);

    const QString key = backend.state().anonKey();
    const auto signUp = backend.dispatch(request("POST", QStringLiteral("/auth/v1/signup"),
                                                 R"({"email":"inprocess@velmora.example","password":"abcdef1"})"_ba, key));
    QCOMPARE(signUp.status, 200);
    QCOMPARE(printed.count(), 1);
    QVERIFY(printed.at(0).at(0).toString().startsWith(QLatin1String("CONFIRMATION_LINK inprocess@velmora.example http")));
    // The same confirmation must reach both outputs: the printed line and the outbox.
    QCOMPARE(backend.outbox().toJson()["confirmation_links"].size(), size_t(1));

    // Signs in with the seeded demo account, not the one just created, whose confirmation link has
    // not been followed. The grant type travels in the query string, so this also exercises the
    // query decoding in request().
    const auto grant = backend.dispatch(request("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                                R"({"email":"demo@velmora.example","password":"velmora1234"})"_ba, key));
    QCOMPARE(grant.status, 200);
    // A body that does not parse becomes a null Json here, so the failure is left to the token
    // check below.
    const Json session = devbackend::parseJson(grant.body).value_or(Json());
    QVERIFY(!textAt(session, "access_token").isEmpty());
}

// Two backends run one after the other on the same data folder. The inner block destroys the first
// before the second opens the folder, so the second can know the changed name only from what was
// saved.
void TestDevBackendInProcess::savedStateGainsNewSeedTables()
{
    QTemporaryDir dir;
    DevBackendOptions options = onFreePort();
    options.dataDir = dir.filePath(QStringLiteral("data"));
    {
        DevBackend first(options);
        QString error;
        QVERIFY2(first.start(&error), qPrintable(error));
        // The id is that of a seeded profile, so this changes an existing row and does not add
        // one. Only the key and the changed column are given.
        first.state().upsert(QStringLiteral("user_profiles"),
                             Json{{"id", "5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60"}, {"display_name", "저장된 이름"}});
    }
    // A later seed with one more table: the saved rows stay, the new table appears.
    Json seed = devbackend::parseJson(DevBackend::defaultSeed()).value_or(Json());
    // The seed's version is left as it was, so the new table has to appear even when the seed's
    // version equals the saved one. The nested braces in "columns" make an object, {"id": "int8"},
    // because each inner pair starts with a string.
    seed["tables"]["later_table"] = Json{{"owner_column", nullptr}, {"columns", {{"id", "int8"}}}, {"rows", Json::array({Json{{"id", 1}}})}};
    options.seedPath = dir.filePath(QStringLiteral("seed.json"));
    QFile file(options.seedPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(devbackend::dumpJson(seed));
    // Closing flushes the text to disk. The backend opens the file by its path and could otherwise
    // read a partial seed.
    file.close();

    DevBackend second(options);
    QString error;
    QVERIFY2(second.start(&error), qPrintable(error));
    QVERIFY(second.state().table(QStringLiteral("later_table")));
    const Json *profiles = second.state().table(QStringLiteral("user_profiles"));
    // Relies on the changed profile being the first row, which means the upsert must have replaced
    // it in place.
    QCOMPARE(textAt((*profiles)["rows"][0], "display_name"), QStringLiteral("저장된 이름"));
}

// A state.json as the build before per-table seed files wrote it: no seed version, no record of the demo rows it
// was given, reset codes outside the tables, and tables without the columns and tables added since.
void TestDevBackendInProcess::stateOfThePreviousVersionIsUpgraded()
{
    QTemporaryDir dir;
    // The older state is made by taking things out of the current seed, so the test keeps up with
    // changes to the seed. A saved state holds the version as "seed_version", which is why the
    // seed's own "version" is erased.
    Json old = devbackend::parseJson(DevBackend::defaultSeed()).value_or(Json());
    old.erase("version");
    old["reset_codes"] = Json::array({Json{{"email", "demo@velmora.example"}, {"code", "123456"}}});
    old["tables"].erase("password_reset_codes");
    Json &profiles = old["tables"]["user_profiles"];
    profiles["columns"].erase("deletion_scheduled_at");
    // The loop variable has to be a non-const reference. With a copy, the erased column and the
    // changed name would never reach the document that is written out.
    for (Json &row : profiles["rows"]) {
        row.erase("deletion_scheduled_at");
        if (textAt(row, "id") == QLatin1String("5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60"))
            row["display_name"] = "사용자가 바꾼 이름";
    }
    Json &usage = old["tables"]["ai_usage_accounts"]["rows"];
    // The current seed has four rows here, so three are saved, and the check for four after the
    // start proves that the missing one was added.
    usage.erase(usage.size() - 1); // a demo row the older seed did not have yet
    // QFile does not create folders, so the data folder must exist before state.json is opened for
    // writing.
    QVERIFY(QDir().mkpath(dir.filePath(u"data"_s)));
    QFile file(dir.filePath(u"data/state.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(devbackend::dumpJson(old));
    file.close();

    DevBackendOptions options = onFreePort();
    options.dataDir = dir.filePath(u"data"_s);
    DevBackend backend(options);
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    devbackend::State &state = backend.state();

    const Json *demo = state.findRowByKey(u"user_profiles"_s, "5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60");
    QVERIFY(demo);
    QCOMPARE(textAt(*demo, "display_name"), u"사용자가 바꾼 이름"_s);        // the user's change is kept
    QVERIFY(demo->contains("deletion_scheduled_at"));                         // the new column, with its default
    QVERIFY((*demo)["deletion_scheduled_at"].is_null());
    QVERIFY((*state.table(u"user_profiles"_s))["columns"].contains("deletion_scheduled_at"));
    QVERIFY(state.table(u"password_reset_codes"_s));                          // the new table
    QCOMPARE((*state.table(u"ai_usage_accounts"_s))["rows"].size(), size_t(4)); // the new demo row
    // The old top-level list must be gone from the document, not left beside the new table.
    QVERIFY(!state.doc().contains("reset_codes"));
    const qint64 seedVersion = devbackend::parseJson(DevBackend::defaultSeed()).value_or(Json())["version"].get<qint64>();
    QCOMPARE(state.seedVersion(), seedVersion);

    // The upgrade is written back: the next start reads the upgraded state, version included.
    QFile saved(dir.filePath(u"data/state.json"_s));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const Json written = devbackend::parseJson(saved.readAll()).value_or(Json());
    // The fallback of 0 turns a missing version into a plain mismatch instead of an exception.
    QCOMPARE(written.value("seed_version", Json(0)).get<qint64>(), seedVersion);
    QVERIFY(written["tables"].contains("password_reset_codes"));
}

// Row 4 is in both seeds but not in the saved state, and row 5 is only in the newer seed. Both
// look equally absent from the table, so only a record of the rows already handed out can tell a
// deleted row from a new one.
void TestDevBackendInProcess::demoRowTheUserDeletedStaysDeleted()
{
    QTemporaryDir dir;
    DevBackendOptions options = onFreePort();
    options.dataDir = dir.filePath(u"data"_s);
    {
        DevBackend first(options);
        QString error;
        QVERIFY2(first.start(&error), qPrintable(error));
        // The size check matters: if no row had matched, the later check that row 4 is absent
        // would prove nothing.
        QCOMPARE(first.state().remove(u"ai_usage_accounts"_s, [](const Json &row) { return row.value("id", 0) == 4; }).size(),
                 size_t(1));
    }
    // A later seed with one more demo row in that table.
    Json seed = devbackend::parseJson(DevBackend::defaultSeed()).value_or(Json());
    // Raising the version by one makes this seed newer than the saved state. The last check
    // expects the state to take over the raised number.
    seed["version"] = seed["version"].get<qint64>() + 1;
    seed["tables"]["ai_usage_accounts"]["rows"].push_back(
        Json{{"id", 5}, {"user_id", "9d405e62-c17f-4aa5-beb2-5f6071829304"}, {"membership_status", "free"}});
    options.seedPath = dir.filePath(u"seed.json"_s);
    QFile file(options.seedPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(devbackend::dumpJson(seed));
    file.close();

    DevBackend second(options);
    QString error;
    QVERIFY2(second.start(&error), qPrintable(error));
    QVERIFY(second.state().findRowByKey(u"ai_usage_accounts"_s, 5));
    QVERIFY2(!second.state().findRowByKey(u"ai_usage_accounts"_s, 4), "a deleted demo row came back");
    QCOMPARE(second.state().seedVersion(), seed["version"].get<qint64>());
}

// The seed is kept as one file per table; a folder given with --seed is merged the same way as the compiled-in one.
void TestDevBackendInProcess::seedFolderIsMergedFromItsFiles()
{
    QTemporaryDir dir;
    const Json merged = devbackend::parseJson(DevBackend::defaultSeed()).value_or(Json());
    QVERIFY(merged["tables"].contains("user_profiles"));
    QVERIFY(merged["storage"]["buckets"].contains("avatars"));
    // What remains after the two erasures is the part of the seed that is not split by table, and
    // it goes into seed.json. No storage files are written, so the start must also manage with a
    // folder that has none.
    Json base = merged;
    base.erase("tables");
    base.erase("storage");
    QVERIFY(QDir().mkpath(dir.filePath(u"seed/tables"_s)));
    // Returns false if the file cannot be opened or nothing is written. The QFile closes when the
    // lambda returns, so each file is complete before the backend reads the folder.
    auto write = [&](const QString &path, const Json &value) {
        QFile f(dir.filePath(path));
        return f.open(QIODevice::WriteOnly) && f.write(devbackend::dumpJson(value)) > 0;
    };
    QVERIFY(write(u"seed/seed.json"_s, base));
    // The table takes its name from the file name. The columns show both accepted forms: a bare
    // type name, and an object with a type and a default. The row leaves out "flag" so that its
    // default can be checked.
    QVERIFY(write(u"seed/tables/only_table.json"_s,
                  Json{{"owner_column", nullptr}, {"columns", {{"id", "int8"}, {"flag", {{"type", "bool"}, {"default", true}}}}},
                       {"rows", Json::array({Json{{"id", 1}}})}}));

    DevBackendOptions options = onFreePort();
    options.seedPath = dir.filePath(u"seed"_s);
    DevBackend backend(options);
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    // A given folder replaces the built-in seed and is not laid over it, so a built-in table must
    // be missing.
    QVERIFY(!backend.state().table(u"user_profiles"_s));
    const Json *row = backend.state().findRowByKey(u"only_table"_s, 1);
    QVERIFY(row);
    QVERIFY((*row)["flag"] == Json(true)); // a column a seeded row leaves out takes its default

    const auto read = backend.dispatch(request("GET", u"/rest/v1/only_table?select=id,flag"_s, {}, backend.state().anonKey()));
    QCOMPARE(read.status, 200);
    // Compares the whole body, so the column order, the spacing and the absence of other rows are
    // checked too.
    QCOMPARE(QString::fromUtf8(read.body), QStringLiteral(R"([{"id":1,"flag":true}])"));
}

// In each row all expected values are shifted by the same number of days, counted from the seed's
// day, 2026-12-15, to "today". Times of day stay the same.
void TestDevBackendInProcess::demoDatedFromTheDayTheStateIsMade_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("recordedAt");  // the newest recording's
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("linkTitle");   // a link titled as the app titles its recording
    QTest::addColumn<QString>("noteCreated");
    QTest::addColumn<QString>("linkExpiry");
    QTest::newRow("the seed's own day: nothing moves")
        << QDate(2026, 12, 15) << u"2026-12-15T00:30:12.000000Z"_s << u"20261215093012.m4a"_s << u"2026.12.13 23:50"_s
        << u"2026-12-15T08:10:00.000000Z"_s << u"2030-01-14T00:00:00.000000Z"_s;
    // The shift is two days: the recording goes from the 15th to the 17th, the link title from the
    // 13th to the 15th, and the expiry from 2030-01-14 to 2030-01-16.
    QTest::newRow("two days on: every dated table moves, names and times of day with it")
        << QDate(2026, 12, 17) << u"2026-12-17T00:30:12.000000Z"_s << u"20261217093012.m4a"_s << u"2026.12.15 23:50"_s
        << u"2026-12-17T08:10:00.000000Z"_s << u"2030-01-16T00:00:00.000000Z"_s;
    // The shift is 19 days, from 15 December to 3 January. The title's 2026.12.13 becomes
    // 2027.01.01 and the expiry of 2030-01-14 becomes 2030-02-02, so month and year must carry
    // over inside the text names as well.
    QTest::newRow("over the year's end: the name's year and month follow")
        << QDate(2027, 1, 3) << u"2027-01-03T00:30:12.000000Z"_s << u"20270103093012.m4a"_s << u"2027.01.01 23:50"_s
        << u"2027-01-03T08:10:00.000000Z"_s << u"2030-02-02T00:00:00.000000Z"_s;
    // The shift is minus one day, which shows that it is signed and not cut off at zero.
    QTest::newRow("a day before the seed's: back")
        << QDate(2026, 12, 14) << u"2026-12-14T00:30:12.000000Z"_s << u"20261214093012.m4a"_s << u"2026.12.12 23:50"_s
        << u"2026-12-14T08:10:00.000000Z"_s << u"2030-01-13T00:00:00.000000Z"_s;
}

void TestDevBackendInProcess::demoDatedFromTheDayTheStateIsMade()
{
    QFETCH(QDate, today);
    QFETCH(QString, recordedAt);
    QFETCH(QString, fileName);
    QFETCH(QString, linkTitle);
    QFETCH(QString, noteCreated);
    QFETCH(QString, linkExpiry);
    DevBackendOptions options = onFreePort();
    // Fixes the day the demo is dated from, so the result does not depend on when the test is run.
    options.demoToday = today;
    DevBackend backend(options);
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    devbackend::State &state = backend.state();
    QCOMPARE(column(state, u"cloud_recording_objects"_s, kFirstRecording, "recorded_at"), recordedAt);
    QCOMPARE(column(state, u"cloud_recording_objects"_s, kFirstRecording, "file_name"), fileName);
    // This link belongs to another recording than the first one, made two days earlier in the
    // evening, so its title differs from the file name checked above.
    QCOMPARE(column(state, u"cloud_share_links"_s, "b0c00001-0000-4000-8000-000000000003", "title"), linkTitle);
    QCOMPARE(column(state, u"cloud_share_links"_s, "b0c00001-0000-4000-8000-000000000001", "expires_at"), linkExpiry);
    QCOMPARE(column(state, u"cloud_ai_notes"_s, "a0b00001-0000-4000-8000-000000000001", "created_at"), noteCreated);
    // A link without an end keeps none; what lies outside the demo's dated tables stays as written.
    const Json *open = state.findRowByKey(u"cloud_share_links"_s, "b0c00001-0000-4000-8000-000000000002");
    QVERIFY(open && (*open)["expires_at"].is_null());
    QCOMPARE(textAt(*state.findUserByEmail(u"demo@velmora.example"_s), "created_at"), u"2026-01-05T08:55:00.000000Z"_s);
    // Every recording's link is titled as the app titles the recording, on whichever day.
    int recordingLinks = 0;
    // value() returns a copy of the rows, which the loop keeps alive until it ends. An absent
    // "rows" gives an empty array, and the count after the loop catches that case.
    for (const Json &link : state.table(u"cloud_share_links"_s)->value("rows", Json::array())) {
        if (textAt(link, "source_type") != QLatin1String("recording"))
            continue;
        // The title is checked against the recording as it stands in the state after dating. A
        // name and a title shifted by different amounts would fail here even for links that have
        // no expected value in the data rows.
        const Json *recording = state.findRowByKey(u"cloud_recording_objects"_s, link.value("source_id", Json()));
        QVERIFY(recording);
        QCOMPARE(textAt(link, "title"), appTitleOf(textAt(*recording, "file_name")));
        ++recordingLinks;
    }
    // Without this the test would pass when no link points at a recording, since the loop would
    // have compared nothing.
    QVERIFY(recordingLinks > 0);

    // Going back to the seed dates it again the same way.
    state.resetToSeed();
    QCOMPARE(column(state, u"cloud_recording_objects"_s, kFirstRecording, "recorded_at"), recordedAt);
}

// The demo is dated once, when the state is made: a later start on another day keeps those dates, and rows a newer
// seed adds are dated like the rest.
void TestDevBackendInProcess::savedStateKeepsItsDemoDates()
{
    QTemporaryDir dir;
    DevBackendOptions options = onFreePort();
    options.dataDir = dir.filePath(u"data"_s);
    // Five days after the seed's own day, so this state is dated with a shift of five days, and
    // that shift has to outlive the restart.
    options.demoToday = QDate(2026, 12, 20);
    {
        DevBackend first(options);
        QString error;
        QVERIFY2(first.start(&error), qPrintable(error));
        QCOMPARE(column(first.state(), u"cloud_recording_objects"_s, kFirstRecording, "file_name"), u"20261220093012.m4a"_s);
    }
    Json seed = devbackend::parseJson(DevBackend::defaultSeed()).value_or(Json());
    seed["version"] = seed["version"].get<qint64>() + 1;
    // A copy of an existing recording, so the new row has all the columns the table expects. It
    // needs its own id to count as a new row.
    Json added = seed["tables"]["cloud_recording_objects"]["rows"][0];
    added["id"] = "c1a00001-0000-4000-8000-0000000000ff";
    // Written in the seed's own dating, one day before the seed's day, with a file name nine hours
    // ahead as in the other rows.
    added["recorded_at"] = "2026-12-14T01:00:00.000000Z";
    added["file_name"] = "20261214100000.m4a";
    seed["tables"]["cloud_recording_objects"]["rows"].push_back(added);
    options.seedPath = dir.filePath(u"seed.json"_s);
    QFile file(options.seedPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(devbackend::dumpJson(seed));
    file.close();

    // A different day for the second start. Dating from it would mean a shift of 48 days instead
    // of the saved five.
    options.demoToday = QDate(2027, 2, 1);
    DevBackend second(options);
    QString error;
    QVERIFY2(second.start(&error), qPrintable(error));
    QCOMPARE(column(second.state(), u"cloud_recording_objects"_s, kFirstRecording, "recorded_at"),
             u"2026-12-20T00:30:12.000000Z"_s);
    // The added row takes the saved shift: 14 December plus five days is the 19th. With the second
    // start's day its name would begin with 20270131, out of step with the older rows.
    QCOMPARE(column(second.state(), u"cloud_recording_objects"_s, "c1a00001-0000-4000-8000-0000000000ff", "file_name"),
             u"20261219100000.m4a"_s);
}

// Each row fills either the seed or the saved state and leaves the other empty, which
// startRefusals() takes as "do not set this option". The reason is a fragment that must occur in
// the error text.
void TestDevBackendInProcess::startRefusals_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::addColumn<QByteArray>("savedState");
    QTest::addColumn<QString>("reason");
    QTest::newRow("seed is not JSON") << "{ nope"_ba << QByteArray() << "the seed is not a JSON object";
    // Valid JSON with a list of users but no keys, so the message has to name the missing entry by
    // its path.
    QTest::newRow("seed without keys") << R"({"users": []})"_ba << QByteArray() << "keys.jwt_secret";
    // The keys are present and the text parses. The fault is one level down, where "provider" is a
    // number instead of text, so a wrong type must end in a refusal and not in an exception
    // leaving start().
    QTest::newRow("seed with a user of the wrong shape")
        << R"({"keys":{"jwt_secret":"s","anon_key":"a"},"users":[{"id":"u","email":"e@x.y","app_metadata":{"provider":7}}]})"_ba
        << QByteArray() << "the seed is malformed";
    // Text that breaks off in the middle of a string, like a file only partly written. The seed is
    // left unset, so the refusal can come only from the saved state.
    QTest::newRow("damaged saved state") << QByteArray() << "{\"keys\": {\"jwt_s"_ba << "is damaged";
}

void TestDevBackendInProcess::startRefusals()
{
    QFETCH(QByteArray, seed);
    QFETCH(QByteArray, savedState);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    DevBackendOptions options = onFreePort();
    // The QFile lives only inside this block, and its destructor flushes and closes it before the
    // backend starts. The block for the saved state works the same way.
    if (!seed.isEmpty()) {
        options.seedPath = dir.filePath(QStringLiteral("seed.json"));
        QFile file(options.seedPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(seed);
    }
    if (!savedState.isEmpty()) {
        options.dataDir = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(options.dataDir));
        QFile file(options.dataDir + QStringLiteral("/state.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(savedState);
    }
    DevBackend backend(options);
    QString error;
    // A refusal is a false return with the reason in the error text, so both are checked.
    QVERIFY(!backend.start(&error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// Makes the program's main() with a QCoreApplication, so the tests run without a display. It needs
// only the class declaration, so a test body may still follow it.
QTEST_GUILESS_MAIN(TestDevBackendInProcess)
void TestDevBackendInProcess::ownAudioIsServedAsItIs()
{
    // A file under the recording's id (its other characters as "_") is its audio, whatever its lines: no voice is
    // asked to speak a two-hour meeting, and the bytes are the file's own.
    QTemporaryDir dir;
    // The length is given because the data contains a zero byte, at which the constructor would
    // otherwise stop after four bytes. The space after \x00 is needed too: an "a" directly behind
    // it would be read as another hex digit.
    const QByteArray own("ID3\x04\x00 a two-hour meeting", 24);
    QFile file(dir.filePath(QStringLiteral("meeting_7.mp3")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(own);
    file.close();
    // The lines cover only 900 ms and bear no relation to the file, so audio made from them could
    // not match the bytes compared below.
    const devbackend::Json lines = devbackend::Json::array({{{"speaker", "김하늘"}, {"text", "안녕하세요"}, {"startMs", 0}, {"endMs", 900}}});
    QString error;
    // The id contains a slash, which cannot be part of a file name, so "meeting/7" has to find
    // meeting_7.mp3 in the folder.
    const std::optional<QByteArray> mp3 = devbackend::DemoAudio::mp3For(dir.path(), QStringLiteral("meeting/7"), lines, &error);
    QVERIFY2(mp3, qPrintable(error));
    QCOMPARE(*mp3, own);
}

#include "TestDevBackendInProcess.moc"
