#include "services/DesktopAuthService.h"

#include "FakeHost.h"
#include "AppSeams.h"
#include "RunTask.h"
#include "services/auth/SessionStore.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendError.h"
#include "DevBackendLauncher.h"

#include <QFile>
#include <QTest>

namespace {

constexpr char kDemoEmail[] = "demo@velmora.example";
constexpr char kDemoPassword[] = "velmora1234";

QString sessionKey()
{
    return QStringLiteral("supabase_session_json");
}

// The older session file in the host's app-data folder, holding text; its path.
QString writeLegacyFile(const FakeHost &host, const QByteArray &text)
{
    QDir().mkpath(host.appDataFolder());
    const QString path = host.appDataFolder() + QStringLiteral("/supabase_session.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the older session file");
    file.write(text);
    return path;
}

} // namespace

// Session keeping against the emulator, with the host's credential store and app-data folder faked in process.
class TestDesktopAuthService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void nothingSavedReadsOnce();
    void legacyFileTakenOver_data();
    void legacyFileTakenOver();
    void legacyFileKeptWhenStoreRefuses();
    void unusableSavedJsonIsCleared_data();
    void unusableSavedJsonIsCleared();
    void damagedSessionRestoredFromRefreshToken();
    void expiredSessionRenewedAndSaved();
    void offlineStartKeepsSession();
    void offlineRestoreWaitsForTheRenewal_data();
    void offlineRestoreWaitsForTheRenewal();
    void ensureFreshSessionRenewsNearExpiry();
    void clientRenewalsAreSaved();
    void signOutClearsEvenOffline();

private:
    Session signInDemo();
    QString savedJson() const { return m_host->keychain.value(sessionKey()); }

    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<FakeHost> m_host;
};

void TestDesktopAuthService::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestDesktopAuthService::init()
{
    QVERIFY(m_emulator->reset());
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
}

void TestDesktopAuthService::cleanup()
{
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // The client goes first, so no renewal of its own starts another save while the last ones end.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    m_host.reset();
}

Session TestDesktopAuthService::signInDemo()
{
    // A second client, so the one under test starts with nothing in memory.
    BackendClient other(m_emulator->baseUrl(), Settings::current().anonKey);
    const auto out = runTask(other.signInWithPassword(QString::fromLatin1(kDemoEmail), QString::fromLatin1(kDemoPassword)));
    if (!out.value || !out.value->session)
        qFatal("demo sign-in failed");
    return *out.value->session;
}

void TestDesktopAuthService::nothingSavedReadsOnce()
{
    const auto restored = runTask(DesktopAuthService::restorePersistedSession());
    QVERIFY(restored.done && !restored.error);
    QVERIFY(!restored.value->has_value());
    QCOMPARE(m_host->keychainLog, QStringList{QStringLiteral("read supabase_session_json")});
    const auto fresh = runTask(DesktopAuthService::ensureFreshSession());
    QVERIFY(fresh.value && !fresh.value->has_value());
}

void TestDesktopAuthService::legacyFileTakenOver_data()
{
    QTest::addColumn<bool>("emptyEntry");
    QTest::newRow("no credential entry") << false;
    QTest::newRow("empty credential entry") << true;
}

void TestDesktopAuthService::legacyFileTakenOver()
{
    QFETCH(bool, emptyEntry);
    const Session session = signInDemo();
    if (emptyEntry)
        m_host->keychain.insert(sessionKey(), QString());
    const QString legacy = writeLegacyFile(*m_host, session.toJsonText().toUtf8());

    const auto restored = runTask(DesktopAuthService::restorePersistedSession());
    QVERIFY(restored.value && restored.value->has_value());
    QCOMPARE((*restored.value)->email, QString::fromLatin1(kDemoEmail));
    QVERIFY(!QFile::exists(legacy));
    QVERIFY(Session::fromJsonText(savedJson()).has_value());
}

void TestDesktopAuthService::legacyFileKeptWhenStoreRefuses()
{
    const Session session = signInDemo();
    const QString legacy = writeLegacyFile(*m_host, session.toJsonText().toUtf8());
    m_host->keychainWritesFail = true;

    (void)runTask(DesktopAuthService::restorePersistedSession());
    // The store did not take the text: the only copy must survive.
    QVERIFY(QFile::exists(legacy));
}

void TestDesktopAuthService::unusableSavedJsonIsCleared_data()
{
    QTest::addColumn<QString>("saved");
    QTest::newRow("not JSON") << QStringLiteral("{not json");
    QTest::newRow("not an object") << QStringLiteral("[1,2,3]");
    QTest::newRow("object without refresh token") << QStringLiteral(R"({"access_token":5})");
    QTest::newRow("refresh token the backend refuses") << QStringLiteral(R"({"refresh_token":"forged-token"})");
}

void TestDesktopAuthService::unusableSavedJsonIsCleared()
{
    QFETCH(QString, saved);
    m_host->keychain.insert(sessionKey(), saved);
    QFile legacy(writeLegacyFile(*m_host, "{}"));

    const auto restored = runTask(DesktopAuthService::restorePersistedSession());
    QVERIFY(restored.done && !restored.error);
    QVERIFY(!restored.value->has_value());
    QVERIFY(!m_host->keychain.contains(sessionKey()));
    QVERIFY(!legacy.exists());
}

void TestDesktopAuthService::damagedSessionRestoredFromRefreshToken()
{
    const Session session = signInDemo();
    json::Json damaged = session.toJson();
    damaged["access_token"] = 12;
    damaged["user"] = "broken";
    m_host->keychain.insert(sessionKey(), QString::fromUtf8(json::dump(damaged)));

    const auto restored = runTask(DesktopAuthService::restorePersistedSession());
    QVERIFY(restored.value && restored.value->has_value());
    QCOMPARE((*restored.value)->email, QString::fromLatin1(kDemoEmail));
    const auto saved = Session::fromJsonText(savedJson());
    QVERIFY(saved);
    QVERIFY(saved->refreshToken != session.refreshToken);
}

void TestDesktopAuthService::expiredSessionRenewedAndSaved()
{
    Session session = signInDemo();
    session.expiresAt = Clock::instance().nowMs() / 1000 - 10;
    m_host->keychain.insert(sessionKey(), session.toJsonText());

    const auto restored = runTask(DesktopAuthService::restorePersistedSession());
    QVERIFY(restored.value && restored.value->has_value());
    QTRY_VERIFY(Session::fromJsonText(savedJson()).has_value());
    const auto saved = Session::fromJsonText(savedJson());
    QVERIFY(saved->refreshToken != session.refreshToken);
    QVERIFY(!saved->isExpired());
}

void TestDesktopAuthService::offlineStartKeepsSession()
{
    Session session = signInDemo();
    session.expiresAt = Clock::instance().nowMs() / 1000 - 10;
    const QString text = session.toJsonText();
    m_host->keychain.insert(sessionKey(), text);

    // Offline: the backend's address answers nothing.
    const QString online = m_emulator->baseUrl();
    auto offline = std::make_unique<BackendClient>(QStringLiteral("http://127.0.0.1:9"), Settings::current().anonKey);
    SeamScope offlineSeam = app_seams::authClient(offline.get(), m_client.get());
    const auto first = runTask(DesktopAuthService::restorePersistedSession());
    QVERIFY(first.done && !first.error);
    QVERIFY(!first.value->has_value());
    QCOMPARE(savedJson(), text);

    // Online again: the same saved session signs the user in.
    offlineSeam.restore();
    const auto second = runTask(DesktopAuthService::restorePersistedSession());
    QVERIFY(second.value && second.value->has_value());
    QCOMPARE((*second.value)->email, QString::fromLatin1(kDemoEmail));
    Q_UNUSED(online);
}

// Started offline with an expired session, the client renewed it on its own once the backend was back, and
// nobody heard: whoever waits for the restore gets the user once the session is renewed, and nothing once the
// session ends any other way.
void TestDesktopAuthService::offlineRestoreWaitsForTheRenewal_data()
{
    QTest::addColumn<QString>("then");  // what happens to the session the restore left unrenewed
    QTest::addColumn<QString>("email");  // the recovered user; empty: nothing
    QTest::newRow("the client renews it") << "renewed" << QString::fromLatin1(kDemoEmail);
    QTest::newRow("another account signs in") << "other sign-in" << "";
    QTest::newRow("the user signs out") << "signed out" << "";
    QTest::newRow("its refresh token is refused") << "refused" << "";
}

void TestDesktopAuthService::offlineRestoreWaitsForTheRenewal()
{
    QFETCH(QString, then);
    QFETCH(QString, email);
    const Session signedIn = signInDemo();
    Session expired = signedIn;
    expired.expiresAt = Clock::instance().nowMs() / 1000 - 10;
    m_host->keychain.insert(sessionKey(), expired.toJsonText());
    // Nothing to wait for before a restore was left so.
    const auto early = runTask(DesktopAuthService::recoveredSession());
    QVERIFY(early.value && !early.value->has_value());

    // The backend is in trouble for the restore's renewal, as when it is out of reach.
    QVERIFY(!m_emulator
                 ->controlJson(QStringLiteral("/fault"),
                               json::Json{{"path", "/auth/v1/token"}, {"kind", "status"}, {"status", 503}, {"count", 1}})
                 .is_null());
    const auto restored = runTask(DesktopAuthService::restorePersistedSession());
    QVERIFY(restored.value && !restored.value->has_value());
    QVERIFY(m_client->currentSession() && m_client->currentSession()->isExpired());
    const auto recovered = startTask(DesktopAuthService::recoveredSession());
    QVERIFY(!recovered->done);

    if (then == QLatin1String("renewed")) {
        QVERIFY(runTask(m_client->refreshSession()).value);  // as the client's retry timer would
    } else if (then == QLatin1String("other sign-in")) {
        QVERIFY(runTask(m_client->signInWithPassword(QStringLiteral("admin@velmora.example"),
                                                     QString::fromLatin1(kDemoPassword)))
                    .value);
    } else if (then == QLatin1String("signed out")) {
        QVERIFY(runTask(DesktopAuthService::signOut()).done);
    } else {
        // The sign-in ended on the backend (signed out elsewhere): the renewal is refused.
        BackendClient elsewhere(m_emulator->baseUrl(), Settings::current().anonKey);
        QVERIFY(runTask(elsewhere.recoverSession(signedIn.toJsonText())).value);
        QVERIFY(runTask(elsewhere.signOut()).done);
        QVERIFY(runTask(m_client->refreshSession()).error);
    }
    QVERIFY(finishTask(recovered));
    QVERIFY(recovered->value);
    QCOMPARE(recovered->value->value_or(BackendUser()).email, email);
    if (!email.isEmpty()) {
        QTRY_VERIFY(!Session::fromJsonText(savedJson()).value_or(expired).isExpired());  // the renewal was saved
    }
}

void TestDesktopAuthService::ensureFreshSessionRenewsNearExpiry()
{
    // Tokens that live 20 s count as expired at once (the 30 s margin).
    (void)m_emulator->controlJson(QStringLiteral("/config"), json::Json{{"access_token_lifetime", 20}});
    const auto signedIn = runTask(m_client->signInWithPassword(QString::fromLatin1(kDemoEmail), QString::fromLatin1(kDemoPassword)));
    QVERIFY(signedIn.value && signedIn.value->session);
    const QString firstRefresh = signedIn.value->session->refreshToken;
    QVERIFY(signedIn.value->session->isExpired());

    const auto fresh = runTask(DesktopAuthService::ensureFreshSession());
    QVERIFY(fresh.value && fresh.value->has_value());
    QVERIFY((*fresh.value)->refreshToken != firstRefresh);
    QTRY_COMPARE(Session::fromJsonText(savedJson()).value_or(Session()).refreshToken, (*fresh.value)->refreshToken);
}

void TestDesktopAuthService::clientRenewalsAreSaved()
{
    const auto signedIn = runTask(m_client->signInWithPassword(QString::fromLatin1(kDemoEmail), QString::fromLatin1(kDemoPassword)));
    QVERIFY(signedIn.value && signedIn.value->session);
    QTRY_COMPARE(Session::fromJsonText(savedJson()).value_or(Session()).refreshToken, signedIn.value->session->refreshToken);
    // A renewal the client makes on its own (as its timer would) reaches the credential store too.
    const auto renewed = runTask(m_client->refreshSession());
    QVERIFY(renewed.value && renewed.value->session);
    QTRY_COMPARE(Session::fromJsonText(savedJson()).value_or(Session()).refreshToken, renewed.value->session->refreshToken);
}

void TestDesktopAuthService::signOutClearsEvenOffline()
{
    const auto signedIn = runTask(m_client->signInWithPassword(QString::fromLatin1(kDemoEmail), QString::fromLatin1(kDemoPassword)));
    QVERIFY(signedIn.value && signedIn.value->session);
    QTRY_VERIFY(m_host->keychain.contains(sessionKey()));
    m_emulator->stop();  // the network is gone
    const auto out = runTask(DesktopAuthService::signOut());
    QVERIFY(out.done);
    QVERIFY(out.error);  // the backend call failed, and says so
    QVERIFY(!m_host->keychain.contains(sessionKey()));
    QVERIFY(!m_client->currentSession());
}

QTEST_MAIN(TestDesktopAuthService)
#include "TestDesktopAuthService.moc"
