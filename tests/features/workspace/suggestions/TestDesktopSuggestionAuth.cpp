/*
 * Checks the signed request headers that DesktopSuggestionAuth builds against values worked out
 * elsewhere for one fixed key, host, pair of salts and moment. Before each test or data row, init
 * installs those settings, a hand-driven clock and a backend client through app seams and resets
 * what the class keeps between calls; cleanup releases the seams in reverse order. The tests then
 * change one input, such as the session, the clock, the method, the path or a salt, and look at
 * which headers follow it and which stay as they were.
 */
#include "features/workspace/suggestions/DesktopSuggestionAuth.h"

#include "AppSeams.h"
#include "RunTask.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "services/DesktopAuthService.h"
#include "services/backend/BackendClient.h"

#include <QRegularExpression>
#include <QTest>

using Headers = DesktopSuggestionAuth::Headers;

namespace {

// The fixed vector, computed outside this code base (Python's hashlib and hmac) from these inputs.
constexpr char kKey[] = "test-signing-key-0123456789abcdefghijklmnop";
// Host and device salt give kDeviceId; kDeviceId, the time and the window salt give kWindowToken.
// The expected constants belong to exactly these inputs, so a change to an input means computing
// them again outside the code.
constexpr char kHost[] = "desk-01";
constexpr qint64 kDeviceSalt = 4242;
constexpr qint64 kWindowSalt = 0x1f2e3d;
// 1'767'225'600'000 is an exact multiple of 300'000 ms, so this moment lies 123.456 seconds into a
// five-minute window and another 30 seconds still stay inside it.
constexpr qint64 kNowMs = 1'767'225'600'000 + 123'456;
constexpr char kDeviceId[] = "524a085a3259c568";
constexpr char kWindowToken[] = "11a77daeb6e1357af89cb0cf";
// Belongs to a POST on /job/abc_1-2/cancel in the second of kNowMs. It is compared both with the
// header and with a direct call of signature(), so the two ways must agree.
constexpr char kCancelSignature[] = "6ffe51107be670dc62a45c021c816a0764b482b9f1c37e66ddfec2a26108d69c";

// Names are matched byte for byte, case included. An absent header gives an empty array, just like
// a header with an empty value, which is why headerSet compares the names as well.
QByteArray valueOf(const Headers &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers)
        if (key == name)
            return value;
    return {};
}

// Order and duplicates are kept, so comparing the result checks the sequence and the number of
// headers too.
QList<QByteArray> namesOf(const Headers &headers)
{
    QList<QByteArray> names;
    for (const auto &entry : headers)
        names << entry.first;
    return names;
}

// expiresAt is an absolute time in seconds since the epoch. headerSet passes 3600 seconds ahead
// for a fresh session and 60 seconds back for an expired one, while expires_in stays 3600 in both.
json::Json sessionJson(const QString &accessToken, qint64 expiresAt)
{
    return json::Json{{"access_token", json::str(accessToken)}, {"expires_in", 3600}, {"expires_at", expiresAt},
                      {"refresh_token", "refresh-1"}, {"token_type", "bearer"},
                      {"user", {{"id", "user-1"}, {"email", "demo@velmora.example"}}}};
}

} // namespace

class TestDesktopSuggestionAuth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fixedVector();
    void headerSet_data();
    void headerSet();
    void sameWindowSameToken();
    void signatureFollowsMethodAndPath_data();
    void signatureFollowsMethodAndPath();
    void deviceIdKeptForTheProcess();

private:
    // The clock and the client stand before the seams that refer to them: members are destroyed in
    // reverse order, so both outlive the scopes.
    ManualClock m_clock{kNowMs};
    std::unique_ptr<BackendClient> m_client;
    SeamScope m_settings;
    SeamScope m_clockScope;
    SeamScope m_authClient;
};

// Qt Test calls this before each test function and each data row, so a row starts with a new
// client and a device id that has not been computed yet.
void TestDesktopSuggestionAuth::init()
{
    Settings settings = Settings::load({}, {});
    settings.restSigningKey = QString::fromLatin1(kKey);
    settings.restDeviceSalt = kDeviceSalt;
    settings.restWindowSalt = kWindowSalt;
    m_settings = app_seams::settings(settings);
    m_clock.setNow(kNowMs);
    m_clockScope = app_seams::clock(m_clock);
    // The fixed host name makes the device id independent of the machine that runs the test.
    DesktopSuggestionAuth::resetForTesting(QString::fromLatin1(kHost));
    // Port 1 refuses at once: a renewal fails without waiting.
    m_client = std::make_unique<BackendClient>(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("anon"));
    m_authClient = app_seams::authClient(m_client.get());
}

void TestDesktopSuggestionAuth::cleanup()
{
    // The seam was given a raw pointer to the client, so it has to be released before the client
    // is destroyed.
    m_authClient.restore();
    m_client.reset();
    m_clockScope.restore();
    m_settings.restore();
    DesktopSuggestionAuth::resetForTesting();
}

// Goes through the derivation step by step, so that a failure shows which step broke: the device
// id, then the window token, then the complete set of signed headers that contains both.
void TestDesktopSuggestionAuth::fixedVector()
{
    QCOMPARE(DesktopSuggestionAuth::deviceIdFor(QString::fromLatin1(kHost), kDeviceSalt), QString::fromLatin1(kDeviceId));
    QCOMPARE(DesktopSuggestionAuth::windowToken(QString::fromLatin1(kDeviceId), kNowMs, kWindowSalt),
             QString::fromLatin1(kWindowToken));

    const auto out = runTask(DesktopSuggestionAuth::headers("POST", QStringLiteral("/job/abc_1-2/cancel")));
    QVERIFY2(out.value, out.describe().constData());
    const Headers &headers = *out.value;
    QCOMPARE(valueOf(headers, "X-Device-ID"), QByteArray(kDeviceId));
    QCOMPARE(valueOf(headers, "Authorization"), "Bearer " + QByteArray(kWindowToken));
    // Integer division drops the milliseconds: 1767225723456 becomes 1767225723.
    QCOMPARE(valueOf(headers, "X-Timestamp"), QByteArray::number(kNowMs / 1000));
    QCOMPARE(valueOf(headers, "X-Signature"), QByteArray(kCancelSignature));
    QCOMPARE(valueOf(headers, "X-Client-Version"), QByteArray("1.0.0"));
    QCOMPARE(valueOf(headers, "Content-Type"), QByteArray("application/json"));

    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]+$"));
    QVERIFY(hex.match(QString::fromLatin1(valueOf(headers, "X-Signature"))).hasMatch());
}

void TestDesktopSuggestionAuth::headerSet_data()
{
    QTest::addColumn<int>("session");   // 0 none, 1 fresh, 2 expired (its renewal fails)
    QTest::addColumn<QByteArray>("supabaseAuth");

    QTest::newRow("signed out: six headers, no user token") << 0 << QByteArray();
    QTest::newRow("fresh session: its token goes along") << 1 << QByteArray("Bearer token-fresh");
    QTest::newRow("expired session, renewal fails: the old token still goes along") << 2
                                                                                     << QByteArray("Bearer token-old");
}

void TestDesktopSuggestionAuth::headerSet()
{
    QFETCH(int, session);
    QFETCH(QByteArray, supabaseAuth);
    const qint64 nowSeconds = kNowMs / 1000;
    // The recovery has to succeed here, or the row would go on with a client that holds no
    // session.
    if (session == 1)
        QVERIFY(runTask(m_client->recoverSession(
                            QString::fromUtf8(json::dump(sessionJson(QStringLiteral("token-fresh"), nowSeconds + 3600)))))
                    .value);
    if (session == 2) {
        // The client holds the expired session while its own renewal fails for want of a network.
        (void)runTask(m_client->recoverSession(
            QString::fromUtf8(json::dump(sessionJson(QStringLiteral("token-old"), nowSeconds - 60)))));
        // Without a held session the row would only repeat the signed-out case.
        QVERIFY(m_client->currentSession());
    }

    const auto out = runTask(DesktopSuggestionAuth::headers("GET", QStringLiteral("/summary_templates")));
    QVERIFY(out.value);
    // The comparison depends on order: the user token, when there is one, comes after the
    // signature.
    QList<QByteArray> expected{"Content-Type", "Authorization", "X-Device-ID", "X-Client-Version", "X-Timestamp",
                               "X-Signature"};
    if (!supabaseAuth.isEmpty())
        expected << "X-Supabase-Auth";
    QCOMPARE(namesOf(*out.value), expected);
    QCOMPARE(valueOf(*out.value, "X-Supabase-Auth"), supabaseAuth);
}

// The bearer token changes with the time window, the timestamp and signature with the second.
// After 30 seconds the timestamp goes from 1767225723 to 1767225753 while the token must stay the
// same.
void TestDesktopSuggestionAuth::sameWindowSameToken()
{
    const auto first = runTask(DesktopSuggestionAuth::headers("GET", QStringLiteral("/summary_templates")));
    m_clock.advance(std::chrono::seconds(30));
    const auto second = runTask(DesktopSuggestionAuth::headers("GET", QStringLiteral("/summary_templates")));
    QVERIFY(first.value && second.value);
    QCOMPARE(valueOf(*second.value, "Authorization"), valueOf(*first.value, "Authorization"));
    QVERIFY(valueOf(*second.value, "X-Timestamp") != valueOf(*first.value, "X-Timestamp"));
    QVERIFY(valueOf(*second.value, "X-Signature") != valueOf(*first.value, "X-Signature"));

    // The window ends at the next multiple of five minutes since the epoch.
    m_clock.setNow((kNowMs / DesktopSuggestionAuth::kWindowMs + 1) * DesktopSuggestionAuth::kWindowMs);
    const auto next = runTask(DesktopSuggestionAuth::headers("GET", QStringLiteral("/summary_templates")));
    QVERIFY(next.value);
    QVERIFY(valueOf(*next.value, "Authorization") != valueOf(*first.value, "Authorization"));
}

void TestDesktopSuggestionAuth::signatureFollowsMethodAndPath_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("same");

    QTest::newRow("same method and path in the same second") << QByteArray("POST") << "/job/abc_1-2/cancel" << true;
    QTest::newRow("another method") << QByteArray("GET") << "/job/abc_1-2/cancel" << false;
    QTest::newRow("another job id in the path") << QByteArray("POST") << "/job/abc_1-3/cancel" << false;
}

// Calls signature() directly with its inputs as arguments, so the clock, the session and the
// settings play no part in the result.
void TestDesktopSuggestionAuth::signatureFollowsMethodAndPath()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(bool, same);
    const QString signature = DesktopSuggestionAuth::signature(QString::fromLatin1(kKey), kNowMs / 1000,
                                                               QString::fromLatin1(kDeviceId), method, path);
    QCOMPARE(signature == QString::fromLatin1(kCancelSignature), same);
}

// The id is derived once and then kept. Raising the salt from 4242 to 4243 must not change it, and
// only the reset in init lets the next test derive it afresh.
void TestDesktopSuggestionAuth::deviceIdKeptForTheProcess()
{
    const QString first = DesktopSuggestionAuth::deviceId();
    QCOMPARE(first, QString::fromLatin1(kDeviceId));
    Settings changed = Settings::current();
    changed.restDeviceSalt = kDeviceSalt + 1;
    Settings::setCurrent(changed);
    QCOMPARE(DesktopSuggestionAuth::deviceId(), first);
}

// Creates a QCoreApplication, which gives the tasks an event loop without needing a display.
QTEST_GUILESS_MAIN(TestDesktopSuggestionAuth)
#include "TestDesktopSuggestionAuth.moc"
