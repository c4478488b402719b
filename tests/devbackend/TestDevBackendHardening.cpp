// The devbackend against requests a hostile page or process sends with nothing but the public key: bodies nested
// too deep, return addresses that smuggle a header or a foreign host, oversized metadata, tokens that never
// expire, another user's session. Run in-process, so each attack is one dispatch.

#include "DevBackendLauncher.h"
#include "PositiveWait.h"
#include "model/Jwt.h"
#include "model/State.h"
#include "server/DevBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using devbackend::DevBackend;
using devbackend::DevBackendOptions;
using devbackend::HttpRequest;
using devbackend::HttpResponse;
using devbackend::Json;
using devbackend::textAt;

namespace {

constexpr char kDemoId[] = "5f0c1a2e-8d3b-4c61-9a7e-1b2c3d4e5f60";
constexpr char kDemoRecording[] = "c1a00001-0000-4000-8000-000000000001";

QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

DevBackendOptions options(const QString &dataDir = {})
{
    DevBackendOptions o;
    o.port = 0;
    o.dataDir = dataDir;
    return o;
}

} // namespace

class TestDevBackendHardening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void deepBodiesAreRefused_data();
    void deepBodiesAreRefused();
    void returnAddresses_data();
    void returnAddresses();
    void userMetadataIsLimited();
    void tokensWithoutANumericExpiryAreRefused_data();
    void tokensWithoutANumericExpiryAreRefused();
    void deviceRegistrationIsForTheCallersOwnSession();
    void spentTokensAndIdleSessionsArePruned();
    void stateIsWrittenCompact();
    void stateFileIsNeverReadableByOthers();
    void shareReportsAreObjectsWithinLimits();
    void shareLinkTitlesAndCountsAreBounded();
    void sessionsPerUserAreBounded();
    void audioBeingMadeHoldsUpNoOtherRequest();
    void oversizedUploadsAreRefusedAtTheirHeaders_data();
    void oversizedUploadsAreRefusedAtTheirHeaders();
    void oversizedUploadsAreRefusedOnTheTlsListeners_data();
    void oversizedUploadsAreRefusedOnTheTlsListeners();

private:
    HttpResponse send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                      const QString &bearer = {});
    QString signIn();

    QTemporaryDir m_dir;
    std::unique_ptr<DevBackend> m_backend;
    QTemporaryDir m_tlsDir;  // the development TLS set, made by the first test that needs it
};

void TestDevBackendHardening::init()
{
    m_backend = std::make_unique<DevBackend>(options(m_dir.path()));
    QString error;
    QVERIFY2(m_backend->start(&error), qPrintable(error));
}

void TestDevBackendHardening::cleanup()
{
    m_backend.reset();
    QFile::remove(QDir(m_dir.path()).filePath(u"state.json"_s));
}

HttpResponse TestDevBackendHardening::send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
                                           const QString &bearer)
{
    HttpRequest r;
    r.method = method;
    r.url = QUrl(u"http://127.0.0.1"_s + pathAndQuery);
    r.path = r.url.path(QUrl::FullyDecoded);
    r.queryItems = HttpRequest::decodeQuery(r.url.query(QUrl::FullyEncoded).toLatin1());
    r.headers.insert("apikey", m_backend->state().anonKey().toUtf8());
    r.headers.insert("authorization", "Bearer " + (bearer.isEmpty() ? m_backend->state().anonKey() : bearer).toUtf8());
    if (!body.isEmpty())
        r.headers.insert("content-type", "application/json");
    r.body = body;
    return m_backend->dispatch(r);
}

QString TestDevBackendHardening::signIn()
{
    const HttpResponse grant = send("POST", u"/auth/v1/token?grant_type=password"_s,
                                    R"({"email":"demo@velmora.example","password":"velmora1234"})"_ba);
    return textAt(devbackend::parseJson(grant.body).value_or(Json()), "access_token");
}

// Every endpoint that reads a JSON body answers a document 60,000 deep with its own refusal and stays up.
void TestDevBackendHardening::deepBodiesAreRefused_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    QTest::newRow("procedure") << "POST"_ba << u"/rest/v1/rpc/check_email_registered"_s << false << 400 << u"PGRST102"_s;
    QTest::newRow("token grant") << "POST"_ba << u"/auth/v1/token?grant_type=password"_s << false << 400 << u"bad_json"_s;
    QTest::newRow("user update") << "PUT"_ba << u"/auth/v1/user"_s << true << 400 << u"bad_json"_s;
    QTest::newRow("sign-up") << "POST"_ba << u"/auth/v1/signup"_s << false << 400 << u"bad_json"_s;
}

void TestDevBackendHardening::deepBodiesAreRefused()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QString, code);
    const QString token = signedIn ? signIn() : QString();
    const HttpResponse refused = send(method, path, "{\"data\":" + nested(60'000) + "}", token);
    QCOMPARE(refused.status, status);
    const Json body = devbackend::parseJson(refused.body).value_or(Json());
    QCOMPARE(body.contains("error_code") ? textAt(body, "error_code") : textAt(body, "code"), code);
    QCOMPARE(send("GET", u"/health"_s).status, 200);
}

// A return address is taken only when its parsed scheme, host and port match an allow-list entry; one with
// user information or control characters never is, whatever its text resembles.
void TestDevBackendHardening::returnAddresses_data()
{
    QTest::addColumn<QString>("redirectTo");
    QTest::addColumn<bool>("taken");

    QTest::newRow("the app's own scheme") << u"rovedizoz://login-callback"_s << true;
    QTest::newRow("loopback with a port") << u"http://127.0.0.1:8123/done"_s << true;
    QTest::newRow("user information hides another host") << u"http://127.0.0.1:x@16909060/"_s << false;
    QTest::newRow("loopback as a prefix of another host") << u"http://127.0.0.1.evil.example:80/"_s << false;
    QTest::newRow("CR LF adds a header") << u"rovedizoz://cb\r\nSet-Cookie: stolen=1"_s << false;
    QTest::newRow("a lone line feed") << u"http://127.0.0.1:8123/\nX-Evil: 1"_s << false;
    QTest::newRow("a foreign host") << u"https://evil.example/"_s << false;
}

void TestDevBackendHardening::returnAddresses()
{
    QFETCH(QString, redirectTo);
    QFETCH(bool, taken);
    const QString path = u"/auth/v1/authorize?provider=google&redirect_to="_s
                         + QString::fromLatin1(QUrl::toPercentEncoding(redirectTo));
    const HttpResponse reply = send("GET", path);
    QCOMPARE(reply.status, 302);
    const QByteArray location = reply.header("Location");
    QVERIFY2(!location.contains('\r') && !location.contains('\n'), location.constData());
    QCOMPARE(location.startsWith(redirectTo.toUtf8() + '#'), taken);
    if (!taken)
        QVERIFY2(location.startsWith(m_backend->baseUrl().toUtf8()), location.constData());
}

// Metadata past the limit is refused before anything changes, so a refused update that also sets a password
// leaves the old one working; a nested one cannot grow the saved state either.
void TestDevBackendHardening::userMetadataIsLimited()
{
    const QString token = signIn();
    const QByteArray large = R"({"password":"changed-pass","data":{"bio":")" + QByteArray(20'000, 'x') + "\"}}";
    const HttpResponse refused = send("PUT", u"/auth/v1/user"_s, large, token);
    QCOMPARE(refused.status, 400);
    QCOMPARE(textAt(devbackend::parseJson(refused.body).value_or(Json()), "error_code"), u"validation_failed"_s);
    QVERIFY2(!signIn().isEmpty(), "the refused update changed the password");

    const HttpResponse fine = send("PUT", u"/auth/v1/user"_s, R"({"data":{"bio":"짧은 소개"}})", token);
    QCOMPARE(fine.status, 200);
    QCOMPARE(textAt(devbackend::parseJson(fine.body).value_or(Json())["user_metadata"], "bio"), u"짧은 소개"_s);

    const HttpResponse signUp = send("POST", u"/auth/v1/signup"_s,
                                     R"({"email":"big@velmora.example","password":"abcdef1","data":{"bio":")"
                                         + QByteArray(20'000, 'x') + "\"}}");
    QCOMPARE(signUp.status, 400);
}

void TestDevBackendHardening::tokensWithoutANumericExpiryAreRefused_data()
{
    QTest::addColumn<Json>("exp");
    QTest::newRow("text expiry") << Json("4102444800");
    QTest::newRow("no expiry") << Json();
    QTest::newRow("object expiry") << Json{{"never", true}};
}

void TestDevBackendHardening::tokensWithoutANumericExpiryAreRefused()
{
    QFETCH(Json, exp);
    Json claims{{"sub", kDemoId}, {"role", "authenticated"}, {"aud", "authenticated"}, {"session_id", "s-1"}};
    if (!exp.is_null())
        claims["exp"] = exp;
    const QString token = devbackend::Jwt::sign(claims, m_backend->state().jwtSecret());
    QCOMPARE(send("GET", u"/auth/v1/user"_s, {}, token).status, 403);
    QCOMPARE(send("POST", u"/rest/v1/rpc/cancel_account_deletion"_s, "{}", token).status, 401);
}

// Naming another session took over that desktop's row and signed it out.
void TestDevBackendHardening::deviceRegistrationIsForTheCallersOwnSession()
{
    const QString token = signIn();
    const QString own = textAt(devbackend::Jwt::verify(token, m_backend->state().jwtSecret(), m_backend->state().now()).claims,
                               "session_id");
    auto registerSession = [&](const QString &session) {
        return send("POST", u"/rest/v1/rpc/desktop_device_register"_s,
                    devbackend::dumpJson(Json{{"p_device_id", "0123456789abcdef0123456789abcdef"},
                                              {"p_device_name", "pc"},
                                              {"p_platform", "windows"},
                                              {"p_session_id", session.toStdString()}}),
                    token);
    };
    const HttpResponse foreign = registerSession(u"another-users-session"_s);
    QCOMPARE(foreign.status, 400);
    QCOMPARE(textAt(devbackend::parseJson(foreign.body).value_or(Json()), "code"), u"P0001"_s);
    QCOMPARE(registerSession(own).status, 200);
}

// Every sign-in and renewal used to add rows for ever: spent refresh tokens go after a day, sessions not renewed
// within the inactivity limit go with their tokens.
void TestDevBackendHardening::spentTokensAndIdleSessionsArePruned()
{
    devbackend::State &state = m_backend->state();
    const Json first = devbackend::parseJson(send("POST", u"/auth/v1/token?grant_type=password"_s,
                                                  R"({"email":"demo@velmora.example","password":"velmora1234"})"_ba)
                                                 .body)
                           .value_or(Json());
    QString refresh = textAt(first, "refresh_token");
    for (int i = 0; i < 3; ++i) {
        const Json renewed = devbackend::parseJson(send("POST", u"/auth/v1/token?grant_type=refresh_token"_s,
                                                        devbackend::dumpJson(Json{{"refresh_token", refresh.toStdString()}}))
                                                       .body)
                                 .value_or(Json());
        refresh = textAt(renewed, "refresh_token");
        QVERIFY(!refresh.isEmpty());
    }
    const size_t tokensBefore = state.doc()["refresh_tokens"].size();
    const size_t sessionsBefore = state.doc()["sessions"].size();

    state.setTimeOffset(2 * 24 * 3600);
    (void)signIn(); // a second session; the first one's spent tokens are two days old now
    QCOMPARE(state.doc()["refresh_tokens"].size(), tokensBefore - 3 + 1);
    QCOMPARE(state.doc()["sessions"].size(), sessionsBefore + 1);

    state.setTimeOffset(2 * 24 * 3600 + 91LL * 24 * 3600);
    const HttpResponse stale = send("POST", u"/auth/v1/token?grant_type=refresh_token"_s,
                                    devbackend::dumpJson(Json{{"refresh_token", refresh.toStdString()}}));
    QCOMPARE(stale.status, 400);
    QCOMPARE(state.doc()["sessions"].size(), sessionsBefore - 1);
    QCOMPARE(state.doc()["refresh_tokens"].size(), tokensBefore - 4);
}

// An indented state file grew with nesting (a 60 KB nested update became 1.8 GB): the file is compact JSON.
void TestDevBackendHardening::stateIsWrittenCompact()
{
    (void)signIn();
    QFile file(QDir(m_dir.path()).filePath(u"state.json"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.size() > 100);
    QVERIFY2(!saved.contains("\n "), "the state is indented");
}

// The first save created the state file readable by everyone and narrowed it only after it had its name: the
// file (refresh tokens, password hashes) is the user's alone from the moment it exists. Seen from inside the real
// program: a preloaded rename notes the permissions each file has as it gets its name.
void TestDevBackendHardening::stateFileIsNeverReadableByOthers()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString log = data.filePath(u"renames.log"_s);
    const QString state = data.filePath(u"state"_s);
    const mode_t before = ::umask(022);  // the usual one: new files readable by all unless made otherwise
    qputenv("LD_PRELOAD", RENAME_MODE_LOG);
    qputenv("VELMORA_RENAME_LOG", log.toLocal8Bit());
    DevBackendLauncher backend({u"--data-dir"_s, state});
    qunsetenv("LD_PRELOAD");
    qunsetenv("VELMORA_RENAME_LOG");
    ::umask(before);
    QVERIFY2(backend.started(), qPrintable(backend.startError()));
    QVERIFY(!backend.signIn(u"demo@velmora.example"_s, u"velmora1234"_s).is_null());  // a later save
    backend.stop();

    QFile renames(log);
    QVERIFY(renames.open(QIODevice::ReadOnly));
    int stateSaves = 0;
    for (const QByteArray &line : renames.readAll().split('\n')) {
        if (!line.endsWith("/state.json"))
            continue;
        ++stateSaves;
        const int mode = line.left(line.indexOf(' ')).toInt(nullptr, 8);
        QVERIFY2((mode & 077) == 0, line.constData());
    }
    QVERIFY(stateSaves >= 2);  // the first save and the sign-in's
    QCOMPARE(QFile::permissions(QDir(state).filePath(u"state.json"_s)) & ~(QFile::ReadOwner | QFile::WriteOwner
                                                                             | QFile::ReadUser | QFile::WriteUser),
             QFileDevice::Permissions());
}

// Share links kept their report PDF inside the state file (four 40 MB reports: 214 MB, every later write 12 s). A
// report is an object of its own now, within 32 MB, and 256 MB for all of a user's reports; past either the link
// is refused as a declined change, and deleting the link deletes its report.
void TestDevBackendHardening::shareReportsAreObjectsWithinLimits()
{
    const QString token = signIn();
    auto share = [&](qint64 bytes) {
        QByteArray pdf = "%PDF-1.7\n";
        pdf += QByteArray(bytes - pdf.size(), 'p');
        const Json body{{"action", "create_share_link"}, {"sourceType", "recording"}, {"sourceId", kDemoRecording},
                        {"title", "주간 회의 보고서"}, {"shareScope", "full"}, {"reportTemplateId", "basic"},
                        {"reportOptions", Json::object()}, {"reportFileName", "주간 회의 보고서.pdf"},
                        {"reportPdfBase64", pdf.toBase64().toStdString()}};
        const HttpResponse answer = send("POST", u"/functions/v1/cloud-recording-upload"_s, devbackend::dumpJson(body), token);
        return devbackend::parseJson(answer.body).value_or(Json());
    };
    const QDir objects(QDir(m_dir.path()).filePath(u"objects"_s));
    const QStringList objectsBefore = objects.entryList(QDir::Files);

    const Json kept = share(4 << 20);
    QCOMPARE(kept.value("success", false), true);
    const QString linkId = textAt(kept["data"], "id");
    QFile stateFile(QDir(m_dir.path()).filePath(u"state.json"_s));
    QVERIFY(stateFile.size() < 1 << 20);
    QStringList added = objects.entryList(QDir::Files);
    added.removeIf([&](const QString &name) { return objectsBefore.contains(name); });
    QCOMPARE(added.size(), 1);
    QCOMPARE(QFileInfo(objects.filePath(added.first())).size(), qint64(4 << 20));

    const Json tooLarge = share((32 << 20) + 1);
    QCOMPARE(tooLarge.value("success", true), false);
    QVERIFY(!textAt(tooLarge, "message").isEmpty());

    // The user's reports near the 256 MB: the next one that would pass it is refused.
    m_backend->state().doc()["storage"]["objects"].push_back(
        Json{{"id", "filler"}, {"bucket_id", "share-link-reports"}, {"name", std::string(kDemoId) + "/filler.pdf"},
             {"size", (250LL << 20)}});
    QCOMPARE(share(1 << 20).value("success", false), true);   // 255 MB in all
    QCOMPARE(share(2 << 20).value("success", true), false);   // 257 MB

    const Json removed{{"action", "delete_share_link"}, {"linkId", linkId.toStdString()}};
    QCOMPARE(send("POST", u"/functions/v1/cloud-recording-upload"_s, devbackend::dumpJson(removed), token).status, 200);
    QVERIFY(!QFile::exists(objects.filePath(added.first())));
}

// Six links titled with 40 MB each grew the state file to 250 MB, and an unrelated sign-in then took 12 s; 5,000
// links made each create rewrite them all. A stored title is cut to 1,000 units (never through a character, and
// the share still goes through), and a user's 10,001st link is refused as a declined change.
void TestDevBackendHardening::shareLinkTitlesAndCountsAreBounded()
{
    const QString token = signIn();
    auto share = [&](const QString &title) {
        const Json body{{"action", "create_share_link"}, {"sourceType", "recording"}, {"sourceId", kDemoRecording},
                        {"title", title.toStdString()}, {"shareScope", "summary"}};
        const HttpResponse answer = send("POST", u"/functions/v1/cloud-recording-upload"_s, devbackend::dumpJson(body), token);
        return devbackend::parseJson(answer.body).value_or(Json());
    };
    auto storedTitle = [&](const Json &answer) {
        const Json *row = m_backend->state().findRowByKey(u"cloud_share_links"_s, answer["data"]["id"]);
        return row ? textAt(*row, "title") : QString();
    };

    const Json huge = share(QString(8 << 20, QChar(0xD55C)));
    QCOMPARE(huge.value("success", false), true);
    QCOMPARE(storedTitle(huge), QString(1'000, QChar(0xD55C)));
    QVERIFY(QFileInfo(QDir(m_dir.path()).filePath(u"state.json"_s)).size() < 1 << 20);

    const QString emoji = QString::fromUtf8("😀");
    const Json pairs = share(QString(999, u'x') + emoji + emoji);
    QCOMPARE(storedTitle(pairs), QString(999, u'x'));

    // Planted rather than made one by one, which would rewrite the state file ten thousand times.
    Json &rows = m_backend->state().doc()["tables"]["cloud_share_links"]["rows"];
    qsizetype own = 0;
    for (const Json &row : rows)
        own += textAt(row, "user_id") == QLatin1String(kDemoId);
    Json planted = *m_backend->state().findRowByKey(u"cloud_share_links"_s, huge["data"]["id"]);
    planted["title"] = "심어 둔 링크";
    for (qsizetype i = own; i < 9'999; ++i) {
        planted["id"] = QStringLiteral("planted-%1").arg(i).toStdString();
        rows.push_back(planted);
    }
    QCOMPARE(share(u"만 번째"_s).value("success", false), true);
    const Json refused = share(u"하나 더"_s);
    QCOMPARE(refused.value("success", true), false);
    QCOMPARE(textAt(refused, "message"), u"공유 링크가 너무 많습니다. 쓰지 않는 공유 링크를 삭제한 뒤 다시 시도해 주세요."_s);
}

// A recording's audio is its transcript spoken (an espeak-ng per line, then lame), which takes seconds on a busy
// machine; meanwhile every other request is answered. A test's reset once waited behind it past its time limit.
void TestDevBackendHardening::audioBeingMadeHoldsUpNoOtherRequest()
{
    QTemporaryDir data;  // no audio made yet
    DevBackendLauncher launcher({u"--data-dir"_s, data.path()});
    QVERIFY2(launcher.started(), qPrintable(launcher.startError()));
    const Json session = launcher.signIn(u"demo@velmora.example"_s, u"velmora1234"_s);
    const QByteArray bearer = "Bearer " + QByteArray::fromStdString(session.value("access_token", std::string()));
    const DevBackendLauncher::Reply addressed = launcher.sendJson(
        "POST", u"/functions/v1/cloud-recording-upload"_s,
        Json{{"action", "get_audio_url"}, {"recordingId", kDemoRecording}}, {{"authorization", bearer}});
    const QString url = textAt(addressed.json().value("data", Json::object()), "audioUrl");
    QVERIFY2(!url.isEmpty(), addressed.body.constData());

    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> audio(network.get(QNetworkRequest(QUrl(url))));
    // Long enough for the devbackend to have taken the request and begun speaking, far shorter than the speaking.
    QTest::qWait(300);
    QVERIFY(!audio->isFinished());
    QVERIFY(launcher.reset());
    QVERIFY2(!audio->isFinished(), "the reset was answered only after the audio");
    QVERIFY(positive_wait::until([&audio]() { return audio->isFinished(); }, std::chrono::seconds(120)));
    QCOMPARE(audio->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(audio->readAll().size() > 1000);  // the spoken meeting
}

// Every sign-in kept its session for the inactivity limit (2,000 sign-ins: 348 bytes each, sign-ins 1.7 times
// slower). A user keeps at most 20 now: the ones renewed longest ago end as after a sign-out.
void TestDevBackendHardening::sessionsPerUserAreBounded()
{
    DevBackend memory(options());
    QString error;
    QVERIFY2(memory.start(&error), qPrintable(error));
    auto grant = [&memory](const QByteArray &query, const QByteArray &body) {
        HttpRequest r;
        r.method = "POST";
        r.url = QUrl(u"http://127.0.0.1/auth/v1/token?"_s + QString::fromLatin1(query));
        r.path = r.url.path(QUrl::FullyDecoded);
        r.queryItems = HttpRequest::decodeQuery(r.url.query(QUrl::FullyEncoded).toLatin1());
        r.headers.insert("apikey", memory.state().anonKey().toUtf8());
        r.headers.insert("content-type", "application/json");
        r.body = body;
        return memory.dispatch(r);
    };
    QStringList refreshTokens;
    for (int i = 0; i < 60; ++i) {
        const HttpResponse answer = grant("grant_type=password", R"({"email":"demo@velmora.example","password":"velmora1234"})"_ba);
        QCOMPARE(answer.status, 200);
        refreshTokens << textAt(devbackend::parseJson(answer.body).value_or(Json()), "refresh_token");
    }
    int demoSessions = 0;
    for (const Json &session : memory.state().doc()["sessions"])
        demoSessions += textAt(session, "user_id") == QLatin1String(kDemoId);
    QCOMPARE(demoSessions, 20);
    auto renew = [&](const QString &token) {
        return grant("grant_type=refresh_token", devbackend::dumpJson(Json{{"refresh_token", token.toStdString()}})).status;
    };
    QCOMPARE(renew(refreshTokens.first()), 400);  // among the oldest: ended
    QCOMPARE(renew(refreshTokens.last()), 200);
}

// A refused 3 GB upload was read whole before its size was checked: the declared length is judged at the
// headers, and a body without one is not read where a limit applies.
void TestDevBackendHardening::oversizedUploadsAreRefusedAtTheirHeaders_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("status"); // the answer's status line starts so

    QTest::newRow("3 GB declared for a 10 MB bucket")
        << "POST /storage/v1/object/avatars/u/a.png HTTP/1.1\r\nHost: x\r\nContent-Length: 3000000000\r\n\r\n"_ba
        << "HTTP/1.1 413"_ba;
    QTest::newRow("a chunked upload declares nothing")
        << "POST /storage/v1/object/avatars/u/a.png HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"_ba
        << "HTTP/1.1 411"_ba;
    QTest::newRow("a procedure body of 1 GB")
        << "POST /rest/v1/rpc/check_email_registered HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n"_ba
        << "HTTP/1.1 413"_ba;
    QTest::newRow("a small upload passes to the storage service")
        << "POST /storage/v1/object/avatars/u/a.png HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\npng"_ba
        << "HTTP/1.1 401"_ba; // no key: the gateway's answer, so the body got through
}

void TestDevBackendHardening::oversizedUploadsAreRefusedAtTheirHeaders()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, status);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_backend->port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(head + QByteArray(head.contains("Content-Length: 3\r\n") ? 0 : 4096, 'b'));
    QByteArray answer;
    QVERIFY(QTest::qWaitFor([&]() {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    }, 5000));
    QVERIFY2(answer.startsWith(status), answer.left(200).constData());
}

// The https listeners (the API over TLS, the REST API's own listener, the checkout pages) buffered bodies
// whole as the plain one once did: the same gate judges the declared length there, on the decrypted stream.
void TestDevBackendHardening::oversizedUploadsAreRefusedOnTheTlsListeners_data()
{
    QTest::addColumn<QString>("listener");  // api, rest-api, checkout
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("status");

    QTest::newRow("https API: 3 GB declared for a 10 MB bucket")
        << u"api"_s << "POST /storage/v1/object/avatars/u/a.png HTTP/1.1\r\nHost: x\r\nContent-Length: 3000000000\r\n\r\n"_ba
        << "HTTP/1.1 413"_ba;
    QTest::newRow("https API: a chunked upload declares nothing")
        << u"api"_s << "POST /storage/v1/object/avatars/u/a.png HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"_ba
        << "HTTP/1.1 411"_ba;
    QTest::newRow("REST API listener: a body of 1 GB")
        << u"rest-api"_s << "POST /maker-api/v1/summary-templates HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n"_ba
        << "HTTP/1.1 413"_ba;
    QTest::newRow("checkout page: a body of 1 GB")
        << u"checkout"_s << "POST /checkout/cs_dev_1 HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n"_ba
        << "HTTP/1.1 413"_ba;
    QTest::newRow("https API: a small upload passes to the storage service")
        << u"api"_s << "POST /storage/v1/object/avatars/u/a.png HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\npng"_ba
        << "HTTP/1.1 401"_ba;
}

void TestDevBackendHardening::oversizedUploadsAreRefusedOnTheTlsListeners()
{
    QFETCH(QString, listener);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, status);
    if (!QFile::exists(m_tlsDir.filePath(u"server.pem"_s)))
        QVERIFY2(DevBackendLauncher::makeDevTls(m_tlsDir.path()), "scripts/dev-tls made no TLS set");
    quint16 checkoutPort = 0;
    {
        QTcpServer probe;  // a free port for the checkout pages, which take no "any port"
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        checkoutPort = probe.serverPort();
    }
    DevBackendOptions o = options();
    o.tlsCertificate = m_tlsDir.filePath(u"server.pem"_s);
    o.tlsKey = m_tlsDir.filePath(u"server.key"_s);
    o.restApiTlsDir = m_tlsDir.path();
    o.restApiTlsPort = 0;
    o.checkoutPort = checkoutPort;
    o.checkoutCertificate = o.tlsCertificate;
    o.checkoutKey = o.tlsKey;
    DevBackend backend(o);
    QString error;
    QVERIFY2(backend.start(&error), qPrintable(error));
    QVERIFY(backend.baseUrl().startsWith(u"https://"_s));
    const quint16 port = listener == u"api"_s        ? backend.port()
                         : listener == u"rest-api"_s ? quint16(QUrl(backend.restApiTlsBaseUrl()).port())
                                                      : checkoutPort;

    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);  // the gate is under test here, not the certificate
    socket.connectToHostEncrypted(u"127.0.0.1"_s, port);
    // The server runs in this thread: wait with its events going, never in a blocking wait.
    QVERIFY2(QTest::qWaitFor([&socket]() { return socket.isEncrypted(); }, 10000), qPrintable(socket.errorString()));
    socket.write(head + QByteArray(head.contains("Content-Length: 3\r\n") ? 0 : 4096, 'b'));
    QByteArray answer;
    QVERIFY(QTest::qWaitFor([&]() {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    }, 5000));
    QVERIFY2(answer.startsWith(status), answer.left(200).constData());
    if (status != "HTTP/1.1 401")  // refused: closed without reading the rest
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
}

QTEST_GUILESS_MAIN(TestDevBackendHardening)
#include "TestDevBackendHardening.moc"
