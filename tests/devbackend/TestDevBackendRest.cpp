// The devbackend's REST service, procedures, hosted functions and storage against the real program, with the
// gateway's key check, the control surface's knobs and the state kept across a restart.

#include "DevBackendLauncher.h"
#include "model/DevJson.h"
#include "model/Jwt.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QNetworkAccessManager>
#include <QEventLoop>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using devbackend::Json;
using devbackend::textAt;

namespace {

constexpr char kDemoEmail[] = "demo@velmora.example";
constexpr char kAdminEmail[] = "admin@velmora.example";
// Both seeded accounts sign in with this password, which lets token() take only an email. A test
// that changes a password, such as passwordResetFunction, has to rely on the next init() to bring
// it back.
constexpr char kPassword[] = "velmora1234";
// These ids have to equal the ones the default seed gives the two accounts. They own the test
// notes, name the storage folders and fill the "sub" claim, while sign-in goes by email, so a
// mismatch would make the demo account see none of its notes.
constexpr char kDemoId[] = "5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60";
constexpr char kAdminId[] = "6a1d2b3f-9e4c-4d72-8b8f-2c3d4e5f6071";

// The default seed plus a table of its own, so the query tests do not hang on the demo data.
QString writeSeed(const QTemporaryDir &dir)
{
    // Starting from the default seed keeps the accounts, profiles and release gates that the other
    // tests need; only test_notes is added.
    Json seed = DevBackendLauncher::defaultSeed();
    Json rows = Json::array();
    // The id is also the day of created_at: id 4 gives 2026-01-04T09:00:00. The fixed leading zero
    // means ids must stay between 1 and 9 for the date to be valid.
    auto note = [&](int id, const char *owner, const char *title, int score, const Json &tag) {
        rows.push_back(Json{{"id", id}, {"user_id", owner}, {"title", title}, {"score", score}, {"tag", tag},
                            {"created_at", "2026-01-0" + std::to_string(id) + "T09:00:00.000000Z"}});
    };
    // Id order, score order and tag groups all differ, so a query that sorts or filters by the
    // wrong column gives a different title list. By id the demo scores run 30, 10, 50, 20; by
    // score the ids run 2, 4, 1, 3.
    note(1, kDemoId, "가계부", 30, "home");
    // The one null tag is what the is.null, not.eq and nullsfirst rows of tableReads_data depend
    // on.
    note(2, kDemoId, "나들이", 10, nullptr);
    note(3, kDemoId, "다이어리", 50, "home");
    note(4, kDemoId, "라디오", 20, "work");
    // This row belongs to the other account and has the highest score as well as a tag shared with
    // note 4. If owner filtering failed, it would come first in "order=score.desc" and show up
    // under "tag=eq.work".
    note(5, kAdminId, "관리 메모", 99, "work");
    // The owner_column entry is what limits reads to the caller's rows: a row is served only when
    // its user_id is the signed-in user. Without it all five notes would go to every caller.
    seed["tables"]["test_notes"] = Json{
        {"owner_column", "user_id"},
        {"primary_key", "id"},
        {"columns", {{"id", "int8"}, {"user_id", "uuid"}, {"title", "text"}, {"score", "int4"}, {"tag", "text"},
                     {"created_at", "timestamptz"}}},
        {"rows", rows}};
    const QString path = dir.filePath(QStringLiteral("seed.json"));
    QFile file(path);
    // An empty path is the failure signal, and initTestCase() checks for it before starting the
    // backend.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(devbackend::dumpJson(seed));
    return path;
}

// Comparing serialized text lets QCOMPARE print both values on failure and keeps JSON types apart:
// true, 1 and "true" give three different strings.
QString dump(const Json &value)
{
    return QString::fromUtf8(devbackend::dumpJson(value));
}

// The titles stay in the order the server sent the rows, so comparing the list checks sorting as
// well as filtering.
QStringList titles(const Json &rows)
{
    QStringList result;
    for (const Json &row : rows)
        result << textAt(row, "title");
    return result;
}

// The expiry is relative to the current time: signedToken(600) is valid for ten minutes,
// signedToken(-5) ran out five seconds ago. Passing another secret gives a token whose claims are
// fine but whose signature does not verify. It has no session_id claim, so tests about sessions
// need a real sign-in through token().
QString signedToken(qint64 expiresIn, const QByteArray &secret = DevBackendLauncher::jwtSecret())
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return devbackend::Jwt::sign(Json{{"sub", kDemoId}, {"role", "authenticated"}, {"exp", now + expiresIn}}, secret);
}

} // namespace

// One backend process, started in initTestCase(), serves nearly all the tests, and init() resets
// it before each function and each data row. Requests go through DevBackendLauncher, which also
// reaches the control surface that sets delays, faults and release gates. The slots ending in
// _data fill the table that the slot of the same name fetches row by row. The restart and HTTPS
// tests start backends of their own because they need other command-line arguments, and
// storageRefusesDotSegments and the garbage test write to a raw socket.
class TestDevBackendRest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void gatewayKeyCheck_data();
    void gatewayKeyCheck();
    void tableReads_data();
    void tableReads();
    void rowsAreOnlyTheCallersOwn();
    void singleObjectReads();
    void restRefusals_data();
    void restRefusals();
    void releaseGateProcedure();
    void procedureSignatureMustMatch_data();
    void procedureSignatureMustMatch();
    void emailRegisteredCheck_data();
    void emailRegisteredCheck();
    void profileAndDeletionProcedures();
    void anotherDesktopReplacesThisOne();
    void passwordResetFunction();
    void functionRelayRefusals_data();
    void functionRelayRefusals();
    void avatarUploadAndPublicAddress();
    void demoPictureAtTheDevBackendsOwnAddress();
    void storageRefusals_data();
    void storageRefusals();
    void storageRefusesDotSegments();
    void delayKnobOutlastsAClientTimeOut();
    void delayKnobCanSlowOneActionOfAFunction();
    void faultKnobs_data();
    void faultKnobs();
    void garbageOnTheWireDoesNotStopTheServer();
    void stateSurvivesARestart();
    void resetForgetsWhatTheLastTestLeft();
    void httpsListener();

private:
    // Each call performs a full sign-in against the running backend, so two calls are two
    // sign-ins. A test that must stay within one session has to keep the first result, as
    // anotherDesktopReplacesThisOne does.
    QString token(const char *email) const { return textAt(m_backend->signIn(QLatin1String(email), QLatin1String(kPassword)), "access_token"); }

    // Members are destroyed in reverse order, so the backend goes first and the directory holding
    // its seed file last. Moving m_dir below m_backend would delete the seed while the process may
    // still be running.
    QTemporaryDir m_dir;
    QString m_seed;
    std::unique_ptr<DevBackendLauncher> m_backend;
};

// Runs once before all tests. If a check fails here Qt Test runs none of the test functions, so
// they can use m_backend without testing it for null.
void TestDevBackendRest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_seed = writeSeed(m_dir);
    QVERIFY(!m_seed.isEmpty());
    m_backend = std::make_unique<DevBackendLauncher>(QStringList{QStringLiteral("--seed"), m_seed});
    QVERIFY2(m_backend->started(), qPrintable(m_backend->startError()));
}

// Qt Test calls this before every test function and again before every data row, so a row that
// writes, such as the served upsert_user_profile call, starts from the seeded state like the
// others. When the reset fails, the test that follows is not run.
void TestDevBackendRest::init()
{
    QVERIFY(m_backend->reset());
}

// An empty apikey column means that no header is sent at all, which has to give another message
// than a key that is present but wrong.
void TestDevBackendRest::gatewayKeyCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("apikey");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString rest = QStringLiteral("/rest/v1/user_profiles");
    const QString auth = QStringLiteral("/auth/v1/user");
    const QString storage = QStringLiteral("/storage/v1/object/avatars/x.png");
    QTest::newRow("rest without key") << rest << QByteArray() << 401 << "No API key found in request";
    QTest::newRow("auth without key") << auth << QByteArray() << 401 << "No API key found in request";
    QTest::newRow("storage upload without key") << storage << QByteArray() << 401 << "No API key found in request";
    QTest::newRow("rest with a wrong key") << rest << "eyJhbGciOiJIUzI1NiJ9.e30.x"_ba << 401 << "Invalid API key";
    // This row carries the valid anonymous key, so its 404 can only be about the path and not
    // about the key.
    QTest::newRow("unknown service") << QStringLiteral("/graphql/v1") << DevBackendLauncher::anonKey().toUtf8() << 404
                                     << "no Route matched with those values";
}

void TestDevBackendRest::gatewayKeyCheck()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, apikey);
    QFETCH(int, status);
    QFETCH(QString, message);
    DevBackendLauncher::Headers headers;
    if (!apikey.isEmpty())
        headers.push_back({"apikey", apikey});
    // The final false stops send() from adding the API key by itself. Left at its default, the
    // rows without a key would go out with a valid one.
    const auto reply = m_backend->send("GET", path, {}, headers, false);
    QCOMPARE(reply.status, status);
    QCOMPARE(textAt(reply.json(), "message"), message);
}

// The expected titles follow from the four demo notes in writeSeed(); changing a score, tag or
// title there means working these rows out again. Note 5 must not appear in any of them, since the
// reads are made as the demo user.
void TestDevBackendRest::tableReads_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    // Descending scores are 50, 30, 20, 10, and the first two belong to notes 3 and 1. The limit
    // has to apply after the sort; cutting first would leave notes 1 and 2.
    QTest::newRow("order descending with limit") << "select=title&order=score.desc&limit=2" << QStringList{"다이어리", "가계부"};
    // The bound is inclusive: 20 stays in and only the score of 10 drops out, leaving 20, 30, 50
    // in ascending order.
    QTest::newRow("gte filter, ascending") << "select=title&score=gte.20&order=score.asc"
                                           << QStringList{"라디오", "가계부", "다이어리"};
    QTest::newRow("eq on text") << "select=title&tag=eq.work" << QStringList{"라디오"};
    QTest::newRow("is null") << "select=title&tag=is.null" << QStringList{"나들이"};
    // As in SQL, comparing null with "home" yields neither true nor false, and negating that does
    // not make it true. Note 2 is therefore left out and only note 4 remains.
    QTest::newRow("not.eq keeps nulls out") << "select=title&tag=not.eq.home&order=id" << QStringList{"라디오"};
    // The list names ids 1 and 3 in that order, but the result follows the order clause and puts 3
    // first.
    QTest::newRow("in list") << "select=title&id=in.(1,3)&order=id.desc" << QStringList{"다이어리", "가계부"};
    // Skipping three of the ids 1, 2, 3, 4 leaves note 4.
    QTest::newRow("offset after order") << "select=title&order=id&offset=3" << QStringList{"라디오"};
    // Notes 1 and 3 are tagged "home" with scores 30 and 50, and only 30 is below 40. If either
    // filter were ignored, more than one title would come back.
    QTest::newRow("two filters are both applied") << "select=title&tag=eq.home&score=lt.40" << QStringList{"가계부"};
    // The star stands for the SQL wildcard "%", which would need escaping in a URL. Notes 2 and 3
    // are the ones with that syllable inside the title.
    QTest::newRow("like with a star") << "select=title&title=like.*이*&order=id" << QStringList{"나들이", "다이어리"};
    // An ascending sort puts nulls last unless told otherwise, so without nullsfirst the single
    // row would be note 1, the first one tagged "home".
    QTest::newRow("nulls first on request") << "select=title&order=tag.asc.nullsfirst,id.asc&limit=1" << QStringList{"나들이"};
    QTest::newRow("spaces in the column list") << "select=title,%20score&order=score&limit=1" << QStringList{"나들이"};
}

void TestDevBackendRest::tableReads()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    // The query is appended as it stands, so a row has to hold any escapes itself, like the %20 in
    // the last one.
    const auto reply = m_backend->send("GET", QStringLiteral("/rest/v1/test_notes?") + query, {},
                                       DevBackendLauncher::bearer(token(kDemoEmail)));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.header("content-type").startsWith("application/json"));
    QCOMPARE(titles(reply.json()), expected);
}

// The same table is read by three callers: the demo user gets four notes, the admin one, and a
// caller without a sign-in none.
void TestDevBackendRest::rowsAreOnlyTheCallersOwn()
{
    const auto demo = m_backend->send("GET", QStringLiteral("/rest/v1/test_notes?select=id,title"), {},
                                      DevBackendLauncher::bearer(token(kDemoEmail)));
    QCOMPARE(demo.json().size(), size_t(4));
    QCOMPARE(demo.json()[0].size(), size_t(2)); // only the selected columns
    const auto admin = m_backend->send("GET", QStringLiteral("/rest/v1/test_notes?select=title"), {},
                                       DevBackendLauncher::bearer(token(kAdminEmail)));
    QCOMPARE(titles(admin.json()), QStringList{"관리 메모"});
    // With no Authorization header the request has an API key but no user. No row has a matching
    // owner, so the reply is an empty list with status 200 and not a refusal.
    const auto anon = m_backend->send("GET", QStringLiteral("/rest/v1/test_notes?select=title"));
    QCOMPARE(anon.status, 200);
    QCOMPARE(dump(anon.json()), dump(Json::array()));
    // A table without an owner column is everybody's.
    const auto gates = m_backend->send("GET", QStringLiteral("/rest/v1/app_release_gates?select=platform"));
    QCOMPARE(textAt(gates.json()[0], "platform"), QStringLiteral("windows"));
}

void TestDevBackendRest::singleObjectReads()
{
    // This media type asks for one bare object instead of an array. The reply is then read without
    // an index, and a result with no row becomes an error because there is no object to send.
    const auto headers = DevBackendLauncher::bearer(token(kDemoEmail))
                         + DevBackendLauncher::Headers{{"Accept", "application/vnd.pgrst.object+json"}};
    const auto one = m_backend->send("GET", QStringLiteral("/rest/v1/user_profiles?select=display_name,avatar_url,email&id=eq.")
                                                + QLatin1String(kDemoId), {}, headers);
    QCOMPARE(one.status, 200);
    QCOMPARE(textAt(one.json(), "display_name"), QStringLiteral("김하늘"));
    // The admin's profile exists, but the demo user may not see it, so the filter matches zero
    // visible rows. The caller gets the same 406 as for an id that does not exist.
    const auto none = m_backend->send("GET", QStringLiteral("/rest/v1/user_profiles?id=eq.") + QLatin1String(kAdminId), {},
                                      headers);
    QCOMPARE(none.status, 406);
    QCOMPARE(textAt(none.json(), "code"), QStringLiteral("PGRST116"));
}

// The codes tell where a request fails: the PGRST ones belong to the REST layer, while the
// five-character ones are PostgreSQL error codes, 42703 for an undefined column and 42501 for a
// missing privilege. An empty authorization column sends no header.
void TestDevBackendRest::restRefusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::newRow("unknown table") << "GET"_ba << "/rest/v1/recordings?select=id" << QByteArray() << 404 << "PGRST205";
    // The private table gives the same status and code as a table that does not exist, so these do
    // not reveal that it is there.
    QTest::newRow("private table is not served") << "GET"_ba << "/rest/v1/password_reset_codes" << QByteArray() << 404 << "PGRST205";
    // A filter value has the form operator.value. This row and the next two break it in different
    // ways: an operator that does not exist, no operator at all, and a list without its
    // parentheses.
    QTest::newRow("unknown operator") << "GET"_ba << "/rest/v1/test_notes?score=bigger.3" << QByteArray() << 400 << "PGRST100";
    QTest::newRow("filter without operator") << "GET"_ba << "/rest/v1/test_notes?score=3" << QByteArray() << 400 << "PGRST100";
    QTest::newRow("in without parentheses") << "GET"_ba << "/rest/v1/test_notes?id=in.1,2" << QByteArray() << 400 << "PGRST100";
    QTest::newRow("unknown filter column") << "GET"_ba << "/rest/v1/test_notes?colour=eq.red" << QByteArray() << 400 << "42703";
    QTest::newRow("unknown selected column") << "GET"_ba << "/rest/v1/test_notes?select=title,colour" << QByteArray() << 400 << "42703";
    QTest::newRow("bad order direction") << "GET"_ba << "/rest/v1/test_notes?order=score.sideways" << QByteArray() << 400 << "PGRST100";
    QTest::newRow("bad limit") << "GET"_ba << "/rest/v1/test_notes?limit=ten" << QByteArray() << 400 << "PGRST100";
    QTest::newRow("embedded resource") << "GET"_ba << "/rest/v1/test_notes?select=title,owner(name)" << QByteArray() << 400 << "PGRST200";
    // The token is good for another ten minutes and fails only because of its signature. The next
    // row is the reverse, correctly signed but expired, and must get its own code so that a client
    // can tell when to refresh.
    QTest::newRow("forged JWT") << "GET"_ba << "/rest/v1/test_notes" << ("Bearer " + signedToken(600, "wrong").toUtf8()) << 401 << "PGRST301";
    QTest::newRow("expired JWT") << "GET"_ba << "/rest/v1/test_notes" << ("Bearer " + signedToken(-5).toUtf8()) << 401 << "PGRST303";
    QTest::newRow("not a JWT") << "GET"_ba << "/rest/v1/test_notes" << "Bearer abc"_ba << 401 << "PGRST301";
    // Sent with the same cut-off body as the next row, yet the answer is about privileges: the
    // refusal does not depend on the body being readable.
    QTest::newRow("tables are read-only") << "POST"_ba << "/rest/v1/test_notes" << QByteArray() << 401 << "42501";
    QTest::newRow("procedure with a malformed body") << "POST"_ba << "/rest/v1/rpc/get_app_release_gate" << QByteArray() << 400 << "PGRST102";
}

void TestDevBackendRest::restRefusals()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    QFETCH(QString, code);
    DevBackendLauncher::Headers headers;
    if (!authorization.isEmpty())
        headers.push_back({"Authorization", authorization});
    // Every POST row sends this JSON object that breaks off after the colon, and GET rows send no
    // body.
    const auto reply = m_backend->send(method, path, method == "POST" ? "{\"p_platform\": " : QByteArray(), headers);
    QCOMPARE(reply.status, status);
    const Json body = reply.json();
    QCOMPARE(textAt(body, "code"), code);
    // Only the presence of the keys is checked, since details and hint may be null. A client can
    // then read the same four fields from any of these errors.
    for (const char *key : {"details", "hint", "message"})
        QVERIFY2(body.contains(key), key);
    // A 401 about the token itself must carry a Bearer challenge. The read-only row is also a 401
    // but has the code 42501, so it is left out of this check.
    if (status == 401 && code.startsWith(QLatin1String("PGRST")))
        QVERIFY(reply.header("www-authenticate").startsWith("Bearer"));
}

// Reads the seeded gate, changes it through the control surface and reads it again, to show that
// the change reaches the public procedure and leaves alone what was not named.
void TestDevBackendRest::releaseGateProcedure()
{
    const auto before = m_backend->sendJson("POST", QStringLiteral("/rest/v1/rpc/get_app_release_gate"), Json{{"p_platform", "windows"}});
    QCOMPARE(before.status, 200);
    QCOMPARE(dump(before.json()["success"]), dump(Json(true)));
    QCOMPARE(textAt(before.json()["data"], "minSupportedVersion"), QStringLiteral("1.0.0"));

    // The forced, notice and update cases are set through the control surface.
    QCOMPARE(m_backend->control(QStringLiteral("/release-gate"),
                                Json{{"platform", "windows"}, {"minSupportedVersion", "1.0.13"}, {"latestVersion", "1.1.0"},
                                     {"noticeActive", true}, {"noticeTitle", "점검 안내"}})
                 .status,
             200);
    const Json data = m_backend->sendJson("POST", QStringLiteral("/rest/v1/rpc/get_app_release_gate"),
                                          Json{{"p_platform", "windows"}}).json()["data"];
    QCOMPARE(textAt(data, "minSupportedVersion"), QStringLiteral("1.0.13"));
    QCOMPARE(textAt(data, "latestVersion"), QStringLiteral("1.1.0"));
    QCOMPARE(textAt(data, "noticeTitle"), QStringLiteral("점검 안내"));
    QCOMPARE(dump(data["noticeActive"]), dump(Json(true)));
    // The control call above did not mention downloadUrl, so the seeded value must still be there:
    // the update merges fields and does not replace the whole gate.
    QCOMPARE(textAt(data, "downloadUrl"), QStringLiteral("https://velmora.example/download/windows"));

    // A platform without a gate is reported by success being false in the JSON body, so a caller
    // has to look at that field before using data.
    const auto other = m_backend->sendJson("POST", QStringLiteral("/rest/v1/rpc/get_app_release_gate"), Json{{"p_platform", "macos"}});
    QCOMPARE(dump(other.json()["success"]), dump(Json(false)));
}

// A procedure is found by its name together with its argument names, so a wrong, extra or missing
// argument reads as "function not found" and not as a bad value. The details and hint texts are
// compared word for word.
void TestDevBackendRest::procedureSignatureMustMatch_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // empty: the call is served
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("hint");    // empty: null
    // The placeholder takes the procedure name plus either "with parameters" and the names or
    // "without parameters", as the rows below fill it in.
    const QString details = QStringLiteral("Searched for the function public.%1 or with a single unnamed json/jsonb "
                                           "parameter, but no matches were found in the schema cache.");
    const QString gateHint = QStringLiteral("Perhaps you meant to call the function public.get_app_release_gate(p_platform)");
    const QString profileHint = QStringLiteral(
        "Perhaps you meant to call the function public.upsert_user_profile(p_email, p_display_name, p_avatar_url)");
    QTest::newRow("misspelt parameter")
        << "get_app_release_gate" << R"({"platform":"windows"})"_ba << 404
        << "Could not find the function public.get_app_release_gate(platform) in the schema cache"
        << details.arg(u"get_app_release_gate with parameters platform"_s) << gateHint;
    QTest::newRow("extra parameter")
        << "get_app_release_gate" << R"({"p_platform":"windows","p_version":"1.0.0"})"_ba << 404
        << "Could not find the function public.get_app_release_gate(p_platform, p_version) in the schema cache"
        << details.arg(u"get_app_release_gate with parameters p_platform, p_version"_s) << gateHint;
    // p_email has no default, so leaving it out means no match, and the message lists only the
    // argument that was sent. The served row further down leaves out p_avatar_url, which does have
    // one.
    QTest::newRow("missing parameter without a default")
        << "upsert_user_profile" << R"({"p_display_name":"김하늘"})"_ba << 404
        << "Could not find the function public.upsert_user_profile(p_display_name) in the schema cache"
        << details.arg(u"upsert_user_profile with parameters p_display_name"_s) << profileHint;
    // The body gives p_email, p_display_name, p_avatar, while the message lists p_avatar,
    // p_display_name, p_email. Here p_avatar is the wrong name for p_avatar_url.
    QTest::newRow("arguments are named in sorted order")
        << "upsert_user_profile" << R"({"p_email":"demo@velmora.example","p_display_name":"김하늘","p_avatar":"x"})"_ba << 404
        << "Could not find the function public.upsert_user_profile(p_avatar, p_display_name, p_email) in the schema cache"
        << details.arg(u"upsert_user_profile with parameters p_avatar, p_display_name, p_email"_s) << profileHint;
    QTest::newRow("missing parameter with a default is served")
        << "upsert_user_profile" << R"({"p_email":"demo@velmora.example","p_display_name":"김하늘"})"_ba << 200
        << QString() << QString() << QString();
    // No known procedure goes by this name, so there is nothing to suggest and the hint is null.
    QTest::newRow("unknown procedure")
        << "no_such_function" << "{}"_ba << 404
        << "Could not find the function public.no_such_function without parameters in the schema cache"
        << details.arg(u"no_such_function without parameters"_s) << QString();
    QTest::newRow("argument to a procedure without parameters")
        << "cancel_account_deletion" << R"({"p_user_id":"x"})"_ba << 404
        << "Could not find the function public.cancel_account_deletion(p_user_id) in the schema cache"
        << details.arg(u"cancel_account_deletion with parameters p_user_id"_s)
        << "Perhaps you meant to call the function public.cancel_account_deletion";
}

void TestDevBackendRest::procedureSignatureMustMatch()
{
    QFETCH(QString, procedure);
    QFETCH(QByteArray, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, details);
    QFETCH(QString, hint);
    // All rows run as the demo user because the one that is served writes that user's profile. For
    // the rest the sign-in rules out a refusal for lack of a user.
    const auto reply = m_backend->send("POST", QStringLiteral("/rest/v1/rpc/") + procedure, arguments,
                                       DevBackendLauncher::bearer(token(kDemoEmail)));
    QCOMPARE(reply.status, status);
    // A served call has no error body, so its status is all there is to check.
    if (message.isEmpty())
        return;
    const Json body = reply.json();
    QCOMPARE(textAt(body, "code"), QStringLiteral("PGRST202"));
    QCOMPARE(textAt(body, "message"), message);
    QCOMPARE(textAt(body, "details"), details);
    // The hint has to be present with the value null; a missing key would fail here too.
    if (hint.isEmpty())
        QVERIFY2(body.contains("hint") && body["hint"].is_null(), qPrintable(dump(body)));
    else
        QCOMPARE(textAt(body, "hint"), hint);
}

void TestDevBackendRest::emailRegisteredCheck_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("exists");
    QTest::newRow("registered") << kDemoEmail << true;
    QTest::newRow("other letter case and spaces") << " Demo@Velmora.Example " << true;
    QTest::newRow("unconfirmed sign-up counts") << "pending@velmora.example" << true;
    QTest::newRow("unknown") << "nobody@velmora.example" << false;
    // An empty address is answered with false and status 200 like an unknown one, not treated as
    // an error.
    QTest::newRow("empty") << "" << false;
}

void TestDevBackendRest::emailRegisteredCheck()
{
    QFETCH(QString, email);
    QFETCH(bool, exists);
    // No Authorization header is passed, because the question is asked before anyone has signed
    // in.
    const auto reply = m_backend->sendJson("POST", QStringLiteral("/rest/v1/rpc/check_email_registered"),
                                           Json{{"p_email", email.toStdString()}});
    QCOMPARE(reply.status, 200);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside the initializer would split the macro's arguments. The same holds for the other
    // comparisons written this way.
    QCOMPARE(dump(reply.json()), dump((Json{{"exists", exists}})));
}

void TestDevBackendRest::profileAndDeletionProcedures()
{
    const auto demo = DevBackendLauncher::bearer(token(kDemoEmail));
    // The profile is fetched again on each call, so every check sees what the server holds after
    // the step before it. The reply is a list, hence the [0].
    auto profile = [&] {
        return m_backend->send("GET", QStringLiteral("/rest/v1/user_profiles?select=*&id=eq.") + QLatin1String(kDemoId), {}, demo)
            .json()[0];
    };
    auto call = [&](const char *name, const Json &params, const DevBackendLauncher::Headers &headers) {
        return m_backend->send("POST", QStringLiteral("/rest/v1/rpc/") + QLatin1String(name), devbackend::dumpJson(params), headers);
    };

    // The display name is sent with a space on each side and must be stored without them.
    QCOMPARE(call("upsert_user_profile", Json{{"p_email", kDemoEmail}, {"p_display_name", " 하늘 "}, {"p_avatar_url", "https://a.example/1.png"}}, demo).status, 200);
    QCOMPARE(textAt(profile(), "display_name"), QStringLiteral("하늘"));
    QCOMPARE(textAt(profile(), "avatar_url"), QStringLiteral("https://a.example/1.png"));
    QCOMPARE(call("upsert_user_profile", Json{{"p_email", kDemoEmail}, {"p_display_name", "김하늘"}}, demo).status, 200);
    QCOMPARE(textAt(profile(), "avatar_url"), QStringLiteral("https://a.example/1.png")); // kept without p_avatar_url

    // Empty headers leave out the Authorization, so there is no account to schedule and the call
    // ends in a 401 with PostgreSQL's code for a missing privilege.
    const auto anonymous = call("request_account_deletion", Json::object(), {});
    QCOMPARE(anonymous.status, 401);
    QCOMPARE(textAt(anonymous.json(), "code"), QStringLiteral("42501"));

    QCOMPARE(call("request_account_deletion", Json::object(), demo).status, 200);
    QCOMPARE(textAt(profile(), "deletion_status"), QStringLiteral("scheduled"));
    QVERIFY(!textAt(profile(), "deletion_scheduled_at").isEmpty());

    // The token comes from a new sign-in, so an account waiting for deletion must still be able to
    // sign in; otherwise its owner could not cancel.
    const auto cancelled = call("cancel_account_deletion", Json::object(), DevBackendLauncher::bearer(token(kDemoEmail)));
    QCOMPARE(dump(cancelled.json()["cancelled"]), dump(Json(true)));
    QVERIFY(profile()["deletion_status"].is_null());
    // Nothing is scheduled any more, so the second cancel reports false. It is made with the token
    // from the start of the test, which has to work still.
    QCOMPARE(dump(call("cancel_account_deletion", Json::object(), demo).json()["cancelled"]), dump(Json(false)));
}

// Follows one session through the reasons the check can give: not_registered, then active, then
// replaced once another desktop of the same account takes over.
void TestDevBackendRest::anotherDesktopReplacesThisOne()
{
    const QString access = token(kDemoEmail);
    // The session id is a claim inside the access token, so it has to be read from the very token
    // used for the calls below. A second sign-in would be another session.
    const QString sessionId = textAt(devbackend::Jwt::verify(access, DevBackendLauncher::jwtSecret(), QDateTime::currentSecsSinceEpoch()).claims, "session_id");
    const auto headers = DevBackendLauncher::bearer(access);
    auto isActive = [&](const QString &session, const DevBackendLauncher::Headers &h) {
        return m_backend->sendJson("POST", QStringLiteral("/rest/v1/rpc/desktop_device_is_active"),
                                   Json{{"p_session_id", session.toStdString()}}, h).json();
    };
    // A session that never registered a device counts as active, so a client may ask before
    // registering without being told it was replaced.
    QCOMPARE(dump(isActive(sessionId, headers)), dump((Json{{"active", true}, {"reason", "not_registered"}})));

    const auto registered = m_backend->sendJson(
        "POST", QStringLiteral("/rest/v1/rpc/desktop_device_register"),
        Json{{"p_device_id", "0123456789abcdef0123456789abcdef"}, {"p_device_name", "test-pc"}, {"p_platform", "windows"},
             {"p_session_id", sessionId.toStdString()}},
        headers);
    QCOMPARE(registered.status, 200);
    QCOMPARE(dump(isActive(sessionId, headers)), dump((Json{{"active", true}, {"reason", "active"}})));

    // The control surface signs the same account in on a second device and returns both its
    // session and its device. That lets the test ask about the new session with the token that
    // belongs to it.
    const auto other = m_backend->control(QStringLiteral("/another-desktop"), Json{{"email", kDemoEmail}});
    QCOMPARE(other.status, 200);
    QCOMPARE(dump(isActive(sessionId, headers)), dump((Json{{"active", false}, {"reason", "replaced"}})));
    const QString otherAccess = textAt(other.json()["session"], "access_token");
    const QString otherSession = textAt(other.json()["device"], "session_id");
    QCOMPARE(dump(isActive(otherSession, DevBackendLauncher::bearer(otherAccess))), dump((Json{{"active", true}, {"reason", "active"}})));

    // Another account's desktop does not touch this one.
    QCOMPARE(m_backend->control(QStringLiteral("/another-desktop"), Json{{"email", kAdminEmail}}).status, 200);
    QCOMPARE(dump(isActive(otherSession, DevBackendLauncher::bearer(otherAccess))["active"]), dump(Json(true)));
}

// Walks through request, verify and reset in order, with a wrong step tried before each right one.
// The function reports these refusals as success false with a message.
void TestDevBackendRest::passwordResetFunction()
{
    // Someone who forgot the password has no user token, so the anonymous key goes in as the
    // bearer. Some valid token is still needed, as functionRelayRefusals shows.
    const auto headers = DevBackendLauncher::bearer(DevBackendLauncher::anonKey());
    auto step = [&](const Json &body) {
        return m_backend->sendJson("POST", QStringLiteral("/functions/v1/password-reset-code"), body, headers);
    };
    const auto unknown = step(Json{{"action", "request"}, {"email", "nobody@velmora.example"}});
    QCOMPARE(unknown.status, 200);
    QCOMPARE(dump(unknown.json()["success"]), dump(Json(false)));
    QCOMPARE(textAt(unknown.json(), "message"), QStringLiteral("가입되지 않은 이메일입니다."));

    // No code has been requested for this account yet, so there is nothing the given one could
    // match.
    QCOMPARE(dump(step(Json{{"action", "verify"}, {"email", kDemoEmail}, {"code", "000000"}}).json()["success"]), dump(Json(false)));
    QCOMPARE(dump(step(Json{{"action", "request"}, {"email", kDemoEmail}}).json()), dump((Json{{"success", true}})));
    // The code is not in the reply; it is printed by the backend process. The line has three parts
    // split by spaces, and section 2, counted from zero, is the code.
    const QString line = m_backend->waitForLine(QStringLiteral("PASSWORD_RESET_CODE demo@velmora.example "));
    const QString code = line.section(QLatin1Char(' '), 2);
    QCOMPARE(code.size(), 6);
    QCOMPARE(dump(m_backend->control(QStringLiteral("/outbox")).json()["last_reset_code"]), dump(Json(code.toStdString())));

    // The code is not known beforehand, so the wrong one is picked to differ from it: 111111
    // normally, or 222222 if the real code happens to be 111111.
    const QString wrong = code == QLatin1String("111111") ? QStringLiteral("222222") : QStringLiteral("111111");
    const auto mistyped = step(Json{{"action", "verify"}, {"email", kDemoEmail}, {"code", wrong.toStdString()}});
    QCOMPARE(textAt(mistyped.json(), "message"), QStringLiteral("인증번호가 올바르지 않습니다."));
    QCOMPARE(dump(step(Json{{"action", "reset"}, {"email", kDemoEmail}, {"code", code.toStdString()}, {"password", "newpass1!"}})
                 .json()["success"]), dump(Json(false))); // not verified yet
    // The right code is still accepted after the mistyped attempt and the early reset, so neither
    // of them uses it up. The address is trimmed here as well.
    QCOMPARE(dump(step(Json{{"action", "verify"}, {"email", " demo@velmora.example "}, {"code", code.toStdString()}}).json()["success"]), dump(Json(true)));
    // A password refused as too weak must leave the verified code usable, because the next step
    // sends the same code with a stronger password and succeeds.
    const auto weak = step(Json{{"action", "reset"}, {"email", kDemoEmail}, {"code", code.toStdString()}, {"password", "short"}});
    QCOMPARE(textAt(weak.json(), "message"), QStringLiteral("비밀번호는 8자 이상, 숫자, 특수문자를 포함해야 합니다."));
    QCOMPARE(dump(step(Json{{"action", "reset"}, {"email", kDemoEmail}, {"code", code.toStdString()}, {"password", "newpass1!"}})
                 .json()["success"]), dump(Json(true)));

    // signIn() gives null JSON when the sign-in is refused. Checking the old password as well as
    // the new one shows that it was replaced and not just added.
    QVERIFY(m_backend->signIn(QLatin1String(kDemoEmail), QLatin1String(kPassword)).is_null());
    QVERIFY(!m_backend->signIn(QLatin1String(kDemoEmail), QStringLiteral("newpass1!")).is_null());
    // A successful reset uses up the code, so it cannot be verified a second time.
    QCOMPARE(dump(step(Json{{"action", "verify"}, {"email", kDemoEmail}, {"code", code.toStdString()}}).json()["success"]), dump(Json(false)));
}

// Two layers can refuse. The relay in front checks the token and the function name and answers
// with code and message; the function itself checks the body and answers with success and message.
// The last two rows carry a valid token so that they get as far as the function.
void TestDevBackendRest::functionRelayRefusals_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray anon = "Bearer " + DevBackendLauncher::anonKey().toUtf8();
    QTest::newRow("no authorization") << "password-reset-code" << QByteArray() << "{}"_ba << 401
                                      << R"({"code":401,"message":"Missing authorization header"})"_ba;
    QTest::newRow("forged token") << "password-reset-code" << ("Bearer " + signedToken(60, "x").toUtf8()) << "{}"_ba << 401
                                  << R"({"code":401,"message":"Invalid JWT"})"_ba;
    QTest::newRow("expired token") << "password-reset-code" << ("Bearer " + signedToken(-1).toUtf8()) << "{}"_ba << 401
                                   << R"({"code":401,"message":"Invalid JWT"})"_ba;
    QTest::newRow("unknown function") << "no-such-function" << anon << "{}"_ba << 404
                                      << R"({"code":"NOT_FOUND","message":"Requested function was not found"})"_ba;
    QTest::newRow("malformed body") << "password-reset-code" << anon << "{\"action\":"_ba << 400
                                    << R"({"success":false,"message":"잘못된 요청입니다."})"_ba;
    QTest::newRow("unknown action") << "password-reset-code" << anon << R"({"action":"drop","email":"a@b.c"})"_ba << 400
                                    << R"({"success":false,"message":"잘못된 요청입니다."})"_ba;
}

void TestDevBackendRest::functionRelayRefusals()
{
    QFETCH(QString, function);
    QFETCH(QByteArray, authorization);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, expected);
    DevBackendLauncher::Headers headers;
    if (!authorization.isEmpty())
        headers.push_back({"Authorization", authorization});
    const auto reply = m_backend->send("POST", QStringLiteral("/functions/v1/") + function, body, headers);
    QCOMPARE(reply.status, status);
    // The expected text is parsed and written out again like the reply, so spacing does not
    // matter. Text that is not valid JSON would turn into null and fail against a real reply.
    QCOMPARE(dump(reply.json()), dump(devbackend::parseJson(expected).value_or(Json())));
}

void TestDevBackendRest::avatarUploadAndPublicAddress()
{
    const QString path = QStringLiteral("/storage/v1/object/avatars/%1/avatar_1767225600000.png").arg(QLatin1String(kDemoId));
    // The explicit length takes exactly the 8 signature bytes, and the filler brings the body to
    // 4104 bytes.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4096, '\x01');
    // Each upload goes to the same path, and only the x-upsert header decides whether an existing
    // object may be replaced.
    auto upload = [&](const QByteArray &bytes, bool upsert) {
        DevBackendLauncher::Headers headers = DevBackendLauncher::bearer(token(kDemoEmail));
        headers.push_back({"Content-Type", "image/png"});
        headers.push_back({"cache-control", "max-age=3600"});
        if (upsert)
            headers.push_back({"x-upsert", "true"});
        return m_backend->send("POST", path, bytes, headers);
    };
    const auto first = upload(png, true);
    QCOMPARE(first.status, 200);
    QCOMPARE(textAt(first.json(), "Key"), QStringLiteral("avatars/%1/avatar_1767225600000.png").arg(QLatin1String(kDemoId)));
    QVERIFY(!textAt(first.json(), "Id").isEmpty());

    const QString publicPath = QStringLiteral("/storage/v1/object/public/avatars/%1/avatar_1767225600000.png").arg(QLatin1String(kDemoId));
    // Sent with neither an API key nor a token, since a public address has to work for a plain
    // image request. Content type and cache-control must come back as they were given at upload.
    const auto served = m_backend->send("GET", publicPath, {}, {}, false);
    QCOMPARE(served.status, 200);
    QCOMPARE(served.body, png);
    QCOMPARE(served.header("content-type"), "image/png"_ba);
    QCOMPARE(served.header("cache-control"), "max-age=3600"_ba);

    // Storage reports errors with HTTP status 400 and puts the real one in the body as text. A
    // client has to read statusCode, here "409", to recognise the duplicate.
    const auto duplicate = upload(png, false);
    QCOMPARE(duplicate.status, 400);
    QCOMPARE(textAt(duplicate.json(), "statusCode"), QStringLiteral("409"));
    QCOMPARE(textAt(duplicate.json(), "error"), QStringLiteral("Duplicate"));

    // The new picture is 18 bytes against 4104 before. Comparing the whole body shows that nothing
    // of the longer one is left behind it.
    const QByteArray replaced = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(10, '\x02');
    QCOMPARE(upload(replaced, true).status, 200);
    QCOMPARE(m_backend->send("GET", publicPath, {}, {}, false).body, replaced);

    const auto missing = m_backend->send("GET", QStringLiteral("/storage/v1/object/public/avatars/nobody.png"), {}, {}, false);
    QCOMPARE(missing.status, 400);
    QCOMPARE(textAt(missing.json(), "statusCode"), QStringLiteral("404"));
}

void TestDevBackendRest::demoPictureAtTheDevBackendsOwnAddress()
{
    // The demo profile names its seeded picture at whatever port the devbackend took, and the picture is there.
    const auto profile = m_backend->send("GET", QStringLiteral("/rest/v1/user_profiles?select=avatar_url"), {},
                                         DevBackendLauncher::bearer(token(kDemoEmail)));
    QCOMPARE(profile.status, 200);
    const QUrl address(textAt(profile.json().at(0), "avatar_url"));
    // Without its path the address is just scheme, host and port, which must equal the base URL of
    // this run. A port fixed in the seed would fail here.
    QCOMPARE(address.toString(QUrl::RemovePath), m_backend->baseUrl());
    const auto served = m_backend->send("GET", address.path(), {}, {}, false);
    QCOMPARE(served.status, 200);
    QCOMPARE(served.header("content-type"), "image/png"_ba);
    QVERIFY(served.body.startsWith("\x89PNG"));

    // Replacing it stores the new bytes in place of the seeded ones.
    DevBackendLauncher::Headers headers = DevBackendLauncher::bearer(token(kDemoEmail));
    headers.push_back({"Content-Type", "image/png"});
    headers.push_back({"x-upsert", "true"});
    const QByteArray replaced = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(10, '\x03');
    // The upload path is the public path without its "/public" part. path() returns a copy, so
    // removing from it leaves the address as it is for the read that follows.
    QCOMPARE(m_backend->send("POST", address.path().remove(QStringLiteral("/public")), replaced, headers).status, 200);
    QCOMPARE(m_backend->send("GET", address.path(), {}, {}, false).body, replaced);
}

// Each row breaks one rule and keeps to the others, so the statusCode points to the rule that
// refused. The bytes are only filler; type and size are what the rows vary.
void TestDevBackendRest::storageRefusals_data()
{
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("statusCode");
    const QString own = QLatin1String(kDemoId) + QStringLiteral("/a.png");
    QTest::newRow("another user's folder") << "avatars" << QLatin1String(kAdminId) + QStringLiteral("/a.png") << "image/png"_ba << 10 << true << "403";
    QTest::newRow("not signed in") << "avatars" << own << "image/png"_ba << 10 << false << "403";
    QTest::newRow("type the bucket refuses") << "avatars" << own << "image/gif"_ba << 10 << true << "415";
    // 10 MB is 10 * 1024 * 1024 = 10485760 bytes, so this is the smallest size that must be
    // refused.
    QTest::newRow("one byte over 10 MB") << "avatars" << own << "image/png"_ba << 10485761 << true << "413";
    QTest::newRow("unknown bucket") << "recordings" << own << "image/png"_ba << 10 << true << "404";
}

void TestDevBackendRest::storageRefusals()
{
    QFETCH(QString, bucket);
    QFETCH(QString, object);
    QFETCH(QByteArray, contentType);
    QFETCH(int, size);
    QFETCH(bool, signedIn);
    QFETCH(QString, statusCode);
    // The row that is not signed in still sends a bearer token, the anonymous key. It passes the
    // token check and is refused because no user stands behind it.
    DevBackendLauncher::Headers headers = DevBackendLauncher::bearer(signedIn ? token(kDemoEmail) : DevBackendLauncher::anonKey());
    headers.push_back({"Content-Type", contentType});
    const QString path = QStringLiteral("/storage/v1/object/%1/").arg(bucket) + object;
    const auto reply = m_backend->send("POST", path, QByteArray(size, 'x'), headers);
    // The HTTP status is 400 in all these cases; the one that tells them apart is in the body.
    QCOMPARE(reply.status, 400);
    QCOMPARE(textAt(reply.json(), "statusCode"), statusCode);
}

void TestDevBackendRest::storageRefusesDotSegments()
{
    // Sent by hand: Qt's own client folds "/../" away before a request leaves, other clients need not.
    const QUrl base(m_backend->baseUrl());
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    QVERIFY(socket.waitForConnected(3000));
    // "%2E%2E" decodes to "..", which would lead out of the user's folder to avatars/x.png. The
    // folder in front is the caller's own, so the refusal is about the key and not about
    // ownership. Content-Length matches the two bytes "xx".
    socket.write("POST /storage/v1/object/avatars/" + QByteArray(kDemoId) + "/%2E%2E/x.png HTTP/1.1\r\nHost: x\r\napikey: "
                 + DevBackendLauncher::anonKey().toUtf8() + "\r\nAuthorization: Bearer " + token(kDemoEmail).toUtf8()
                 + "\r\nContent-Type: image/png\r\nContent-Length: 2\r\nConnection: close\r\n\r\nxx");
    QByteArray answer;
    // "Connection: close" makes the server hang up after its reply, which ends this loop.
    // Otherwise it would only stop after three seconds without data.
    while (socket.waitForReadyRead(3000))
        answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
    QVERIFY(answer.contains("\"error\":\"InvalidKey\""));
}

// The server waits 2000 ms while the client gives up after 300 ms, so the request ends as
// cancelled and without an HTTP status, which send() reports as 0.
void TestDevBackendRest::delayKnobOutlastsAClientTimeOut()
{
    const QString path = QStringLiteral("/rest/v1/rpc/get_app_release_gate");
    QCOMPARE(m_backend->control(QStringLiteral("/delay"), Json{{"path", path.toStdString()}, {"ms", 2000}}).status, 200);
    const auto slow = m_backend->send("POST", path, R"({"p_platform":"windows"})", {}, true, 300ms);
    QCOMPARE(slow.status, 0);
    QCOMPARE(slow.error, QNetworkReply::OperationCanceledError);
    // Other paths are not slowed, and the late answer to the abandoned request harms nothing.
    QCOMPARE(m_backend->sendJson("POST", QStringLiteral("/rest/v1/rpc/check_email_registered"), Json{{"p_email", "x"}}).status, 200);
    // Setting the delay to 0 takes it away again; the last call must then answer within its 2000
    // ms limit.
    QCOMPARE(m_backend->control(QStringLiteral("/delay"), Json{{"path", path.toStdString()}, {"ms", 0}}).status, 200);
    QCOMPARE(m_backend->send("POST", path, R"({"p_platform":"windows"})", {}, true, 2000ms).status, 200);
}

// A slow note writer beside a list that answers: the knob names the action in the body, not only the path.
void TestDevBackendRest::delayKnobCanSlowOneActionOfAFunction()
{
    const QString path = QStringLiteral("/functions/v1/cloud-recording-upload");
    QCOMPARE(m_backend->control(QStringLiteral("/delay"), Json{{"path", path.toStdString()}, {"action", "generate_ai_note"}, {"ms", 2000}})
                 .status,
             200);
    const auto auth = DevBackendLauncher::bearer(token(kDemoEmail));
    const auto slow = m_backend->send("POST", path, R"({"action":"generate_ai_note","recordingIds":[]})", auth, true, 300ms);
    QCOMPARE(slow.error, QNetworkReply::OperationCanceledError);
    // The limit of 1000 ms is half the delay, so a reply in time proves that this action was not
    // slowed although its path is the same.
    const auto list = m_backend->send("POST", path, R"({"action":"list_ai_notes"})", auth, true, 1000ms);
    QCOMPARE(list.status, 200);
    QVERIFY(list.json().value("success", false));
}

// Test classes share one devbackend and reset it between functions; whatever a function changed must not reach the
// next one, or their order would decide the outcome.
void TestDevBackendRest::resetForgetsWhatTheLastTestLeft()
{
    const QString gate = QStringLiteral("/rest/v1/rpc/get_app_release_gate");
    QCOMPARE(m_backend->control(QStringLiteral("/release-gate"), Json{{"platform", "windows"}, {"minSupportedVersion", "9.9.9"}})
                 .status,
             200);
    QCOMPARE(m_backend->control(QStringLiteral("/delay"), Json{{"path", gate.toStdString()}, {"ms", 5000}}).status, 200);
    QCOMPARE(m_backend->sendJson("POST", QStringLiteral("/functions/v1/password-reset-code"),
                                 Json{{"action", "request"}, {"email", kDemoEmail}}, DevBackendLauncher::bearer(DevBackendLauncher::anonKey()))
                 .status,
             200);
    // Waiting for the printed line makes sure the code exists before the outbox is read. Without
    // these checks, an outbox that never held a code would pass as emptied below.
    QVERIFY(!m_backend->waitForLine(QStringLiteral("PASSWORD_RESET_CODE ")).isEmpty());
    QVERIFY(!m_backend->control(QStringLiteral("/outbox")).json()["last_reset_code"].is_null());

    // This is the same call init() makes, done in the middle of the test so that the state before
    // and after it can be compared.
    QVERIFY(m_backend->reset());
    const Json outbox = m_backend->control(QStringLiteral("/outbox")).json();
    QVERIFY2(outbox["last_reset_code"].is_null(), qPrintable(dump(outbox)));
    QCOMPARE(outbox["reset_codes"].size(), size_t(0));
    // The delay went with the reset: the gate answers well within a bound shorter than the delay was.
    const auto answer = m_backend->send("POST", gate, R"({"p_platform":"windows"})", {}, true, 2000ms);
    QCOMPARE(answer.status, 200);
    QCOMPARE(textAt(answer.json()["data"], "minSupportedVersion"), QStringLiteral("1.0.0"));
}

// Status 0 in the last row stands for no HTTP reply at all; its content type stays empty and is
// not checked.
void TestDevBackendRest::faultKnobs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("reset");
    QTest::newRow("html error page") << "html" << 502 << "text/html"_ba << false;
    QTest::newRow("5xx") << "status" << 503 << "application/json"_ba << false;
    QTest::newRow("malformed JSON") << "malformed_json" << 200 << "application/json"_ba << false;
    QTest::newRow("empty body") << "empty" << 200 << "application/json"_ba << false;
    QTest::newRow("wrong content type") << "wrong_content_type" << 200 << "text/plain"_ba << false;
    QTest::newRow("reset connection") << "reset" << 0 << QByteArray() << true;
}

void TestDevBackendRest::faultKnobs()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, reset);
    const QString path = QStringLiteral("/rest/v1/rpc/get_app_release_gate");
    // A reset is kept on until cleared: the client's HTTP stack resends once when a reused connection drops.
    QCOMPARE(m_backend->control(QStringLiteral("/fault"), Json{{"path", path.toStdString()}, {"kind", kind.toStdString()},
                                                               {"status", status}, {"count", reset ? -1 : 1}})
                 .status,
             200);
    const auto faulty = m_backend->send("POST", path, R"({"p_platform":"windows"})");
    QCOMPARE(faulty.status, status);
    if (reset)
        QVERIFY(faulty.error != QNetworkReply::NoError);
    else
        QVERIFY(faulty.header("content-type").startsWith(contentType));
    // The body must not parse even though status and content type look normal, so a client cannot
    // rely on those two alone.
    if (kind == QLatin1String("malformed_json"))
        QVERIFY(!devbackend::parseJson(faulty.body));
    // "count": 1 spends the fault on one request.
    if (reset)
        m_backend->control(QStringLiteral("/fault"), Json{{"path", path.toStdString()}, {"kind", "none"}});
    // The ordinary answer has to return once the fault is spent or cleared.
    QCOMPARE(m_backend->send("POST", path, R"({"p_platform":"windows"})").status, 200);
}

void TestDevBackendRest::garbageOnTheWireDoesNotStopTheServer()
{
    const QUrl base(m_backend->baseUrl());
    // Four kinds of bad input: bytes that are not HTTP, a request line with an unknown version, a
    // request announcing 999999999 body bytes but sending 3, and 70000 bytes without a line end.
    // The _ba literals take their length from the literal, so the zero bytes in the first one are
    // sent too.
    for (const QByteArray &garbage : {"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"_ba, "GET / HTTP/9.9\r\nX: \x01\r\n\r\n"_ba,
                                      "POST /rest/v1/rpc/x HTTP/1.1\r\nContent-Length: 999999999\r\n\r\nabc"_ba,
                                      QByteArray(70000, 'A')}) {
        QTcpSocket socket;
        socket.connectToHost(base.host(), quint16(base.port()));
        QVERIFY(socket.waitForConnected(3000));
        socket.write(garbage);
        socket.waitForBytesWritten(3000);
        // The result is ignored on purpose: an error reply, a closed connection or silence are all
        // acceptable. The wait only gives the server time to read the input before abort() drops
        // the connection.
        socket.waitForReadyRead(300);
        socket.abort();
    }
    QCOMPARE(m_backend->send("GET", QStringLiteral("/rest/v1/app_release_gates?select=platform")).status, 200);
}

// Makes one change of each kind, a profile field, a stored file and a new account, then starts a
// second process on the same data directory and looks for all three.
void TestDevBackendRest::stateSurvivesARestart()
{
    QTemporaryDir data;
    const QStringList args = {QStringLiteral("--data-dir"), data.path()};
    const QString object = QStringLiteral("/storage/v1/object/avatars/%1/keep.jpg").arg(QLatin1String(kDemoId));
    {
        // The inner block ends the first process before the second one opens the directory, so the
        // two never work on the same files at once. The directory object is declared outside and
        // outlives both.
        DevBackendLauncher first(args);
        QVERIFY(first.started());
        const QString access = textAt(first.signIn(QLatin1String(kDemoEmail), QLatin1String(kPassword)), "access_token");
        QCOMPARE(first.sendJson("POST", QStringLiteral("/rest/v1/rpc/upsert_user_profile"),
                                Json{{"p_email", kDemoEmail}, {"p_display_name", "남아있는 이름"}}, DevBackendLauncher::bearer(access))
                     .status,
                 200);
        DevBackendLauncher::Headers headers = DevBackendLauncher::bearer(access);
        headers.push_back({"Content-Type", "image/jpeg"});
        QCOMPARE(first.send("POST", object, "jpeg-bytes", headers).status, 200);
        QCOMPARE(first.sendJson("POST", QStringLiteral("/auth/v1/signup"),
                                Json{{"email", "kept@velmora.example"}, {"password", "kept-pw-1"}}).status,
                 200);
        first.stop();
    }
    DevBackendLauncher second(args);
    QVERIFY(second.started());
    const QString access = textAt(second.signIn(QLatin1String(kDemoEmail), QLatin1String(kPassword)), "access_token");
    const auto profile = second.send("GET", QStringLiteral("/rest/v1/user_profiles?select=display_name"), {},
                                     DevBackendLauncher::bearer(access));
    QCOMPARE(textAt(profile.json()[0], "display_name"), QStringLiteral("남아있는 이름"));
    QCOMPARE(second.send("GET", QStringLiteral("/storage/v1/object/public/avatars/%1/keep.jpg").arg(QLatin1String(kDemoId)), {}, {}, false).body,
             "jpeg-bytes"_ba);
    QCOMPARE(dump(second.sendJson("POST", QStringLiteral("/rest/v1/rpc/check_email_registered"),
                             Json{{"p_email", "kept@velmora.example"}}).json()["exists"]), dump(Json(true)));
    // A leftover temporary file would mean that a write of the state was begun and not completed.
    QVERIFY2(!QFile::exists(data.filePath(QStringLiteral("state.json.tmp"))), "no half-written state is left");
}

void TestDevBackendRest::httpsListener()
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // waitForFinished() also returns false when openssl could not be started, so a machine without
    // it skips the test instead of failing it.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        QSKIP("openssl cannot make a test certificate here");

    DevBackendLauncher tls({QStringLiteral("--tls-cert"), cert, QStringLiteral("--tls-key"), key});
    QVERIFY2(tls.started(), qPrintable(tls.startError()));
    QVERIFY(tls.baseUrl().startsWith(QLatin1String("https://127.0.0.1:")));

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // The self-signed certificate becomes the only authority this request trusts. No TLS errors
    // are ignored, so a reply without an error shows that the listener presented exactly this
    // certificate.
    ssl.setCaCertificates(QSslCertificate::fromPath(cert));
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(tls.baseUrl() + QStringLiteral("/rest/v1/app_release_gates?select=platform")));
    request.setSslConfiguration(ssl);
    // This request does not go through send(), so the API key has to be set by hand.
    request.setRawHeader("apikey", DevBackendLauncher::anonKey().toUtf8());
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The reply can only make progress while events are processed, and finished() ends the loop on
    // success and on failure alike. Which of the two it was is checked afterwards.
    loop.exec();
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDevBackendRest)
#include "TestDevBackendRest.moc"
