/*
 * Drives DesktopAuthService's e-mail functions over HTTP against a backend launched once for the
 * class, then checks the returned results, the client's session and the faked credential store.
 * init() resets the backend and points the service at a fresh client; cleanup() lets go of that
 * client, waits for pending saves and only then drops the fake host. A test with a _data function
 * runs once for each of its rows, with init() and cleanup() around each run. Broken answers are
 * arranged beforehand with fault(), except in the test that starts its own HTTP server.
 */
#include "services/DesktopAuthService.h"

#include "FakeHost.h"
#include "AppSeams.h"
#include "RunTask.h"
#include "services/auth/SessionStore.h"
#include "core/Settings.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendError.h"
#include "DevBackendLauncher.h"
#include "FakeHttpServer.h"

#include <QTest>

namespace {

// This account must exist, confirmed and with the password below, as soon as the backend has been
// reset; the tests sign in with it without creating it.
const QString kDemoEmail = QStringLiteral("demo@velmora.example");
const QString kDemoPassword = QStringLiteral("velmora1234");
// Some tests only assert that this key is absent, which would prove nothing if the service saved
// under another name. The first sign-in test guards against that by reading a session back from
// it.
const QString kSessionKey = QStringLiteral("supabase_session_json");
const QString kNetworkSentence = QStringLiteral("네트워크 오류로 요청을 처리하지 못했습니다.");

} // namespace

// E-mail sign-in, sign-up, resend, the registration check and the three password-reset steps against the
// devbackend, with the host's credential store faked in process.
class TestEmailAuth : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls these three by name: initTestCase() once, init() and cleanup() around every
    // test run.
    void initTestCase();
    void init();
    void cleanup();

    void signInSavesSessionAndWithdrawsDeletion();
    void signInFailures_data();
    void signInFailures();
    void signUpTrimsAddressKeepsPassword();
    void signUpFailures_data();
    void signUpFailures();
    void signUpSessionIsNeverKept();
    void resend_data();
    void resend();
    void emailRegistered_data();
    void emailRegistered();
    void passwordResetSteps();
    void passwordResetTransportFailures_data();
    void passwordResetTransportFailures();

private:
    [[nodiscard]] QString deletionStatus();
    // A status of 0 means that no status is sent with the fault.
    void fault(const char *path, const char *kind, int status = 0);

    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    // The service gets only a raw pointer to this client, so it has to be told to let go before
    // the client is destroyed.
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<FakeHost> m_host;
};

void TestEmailAuth::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestEmailAuth::init()
{
    // Tests change accounts, for example passwordResetSteps() replaces the demo password, so each
    // run starts from a reset backend. It comes before the service is pointed at a client because
    // a failed check here skips cleanup().
    QVERIFY(m_emulator->reset());
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
}

void TestEmailAuth::cleanup()
{
    // Cleared while the client still exists, so the service never holds a pointer to a destroyed
    // one.
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    // The client goes first, so no renewal of its own starts another save while the last ones end.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    m_host.reset();
}

// Asks the backend to spoil its answers on one path. A failed check in here records a failure but
// returns only from this helper; the calling test goes on.
void TestEmailAuth::fault(const char *path, const char *kind, int status)
{
    json::Json body{{"path", path}, {"kind", kind}, {"count", 10}};
    if (status)
        body["status"] = status;
    QVERIFY(!m_emulator->controlJson(QStringLiteral("/fault"), body).is_null());
}

// The signed-in user's deletion state as the backend holds it.
QString TestEmailAuth::deletionStatus()
{
    TableQuery query(QStringLiteral("user_profiles"));
    query.select(QStringLiteral("deletion_status"));
    const auto rows = runTask(m_client->select(query));
    // The fallback text keeps a failed read apart from an empty status, which is what the caller
    // expects once no deletion is pending.
    if (!rows.value || !rows.value->is_array() || rows.value->empty())
        return QStringLiteral("(unreadable)");
    return json::textAt(rows.value->front(), "deletion_status");
}

void TestEmailAuth::signInSavesSessionAndWithdrawsDeletion()
{
    const auto first = runTask(DesktopAuthService::signInWithEmail(kDemoEmail, kDemoPassword));
    QVERIFY(first.value && first.value->session && first.value->user);
    QCOMPARE(first.value->user->email, kDemoEmail);
    // Comparing refresh tokens shows that the stored text is the session of this very sign-in and
    // can be parsed back.
    const auto saved = Session::fromJsonText(m_host->keychain.value(kSessionKey));
    QVERIFY(saved);
    QCOMPARE(saved->refreshToken, first.value->session->refreshToken);
    QCOMPARE(saved->user.email, kDemoEmail);

    // The status is read through the client's own session, so it is checked before signing out and
    // again only after the second sign-in.
    const auto requested = runTask(DesktopAuthService::requestAccountDeletion());
    QVERIFY(requested.value && *requested.value);
    QCOMPARE(deletionStatus(), QStringLiteral("scheduled"));

    // Signing in again with the password withdraws the pending deletion.
    QVERIFY(runTask(DesktopAuthService::signOut()).value);
    const auto second = runTask(DesktopAuthService::signInWithEmail(kDemoEmail, kDemoPassword));
    QVERIFY(second.value && second.value->session);
    QCOMPARE(deletionStatus(), QString());
}

// The expected texts are the backend's English messages, which sign-in passes on as they are,
// unlike the Korean sentences of sign-up. A wrong password and an unknown address give the same
// text.
void TestEmailAuth::signInFailures_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << kDemoEmail << "velmora12345" << "Invalid login credentials";
    QTest::newRow("password with a trailing space is another password") << kDemoEmail << "velmora1234 "
                                                                         << "Invalid login credentials";
    QTest::newRow("unknown address") << "nobody@velmora.example" << kDemoPassword << "Invalid login credentials";
    QTest::newRow("address not confirmed") << "pending@velmora.example" << kDemoPassword << "Email not confirmed";
}

void TestEmailAuth::signInFailures()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, message);
    const auto out = runTask(DesktopAuthService::signInWithEmail(email, password));
    QVERIFY(out.done);
    // Sign-in reports a refusal as an error, whereas sign-up and resend return a value with
    // success false.
    const auto error = out.errorAs<BackendError>();
    QVERIFY(error);
    QVERIFY(error->isAuthError());
    QCOMPARE(error->message(), message);
    QVERIFY(!m_client->currentSession());
    // The fake host is new for each run, so zero means that this attempt wrote nothing.
    QCOMPARE(m_host->keychainWrites, 0);
}

void TestEmailAuth::signUpTrimsAddressKeepsPassword()
{
    // The outer spaces would be lost if the password were trimmed like the address, and the
    // sign-in below would then fail.
    const QString password = QStringLiteral(" 새 비밀번호 1! ");
    const auto out = runTask(DesktopAuthService::signUpWithEmail(QStringLiteral("  new.user@velmora.example "), true, password));
    QVERIFY(out.value);
    QVERIFY(out.value->success);
    QVERIFY(!out.value->message);
    QVERIFY(!m_client->currentSession());
    QVERIFY(!m_host->keychain.contains(kSessionKey));

    // The confirmation e-mail went to the trimmed address and leads to the hosted confirmation page.
    const json::Json links = json::at(m_emulator->outbox(), "confirmation_links");
    QVERIFY(links.is_array() && !links.empty());
    QCOMPARE(json::textAt(links.back(), "email"), QStringLiteral("new.user@velmora.example"));
    const QString link = json::textAt(links.back(), "link");
    QVERIFY2(link.contains(QLatin1String("confirm-email")), qPrintable(link));
    // Opening the link is what confirms the address, so it must happen before the sign-in below;
    // an unconfirmed address is refused.
    QVERIFY(!m_emulator->redirectOf(QUrl(link)).isEmpty());

    // Confirmed, the account opens with the password exactly as typed, and carries the opt-in.
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(QStringLiteral("new.user@velmora.example"), password));
    QVERIFY(signedIn.value && signedIn.value->user);
    QVERIFY(json::flagAt(signedIn.value->user->userMetadata, "marketing_opt_in"));
}

void TestEmailAuth::signUpFailures_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("faultKind");  // a transport fault on /auth/v1/signup; empty: none
    QTest::addColumn<QString>("message");
    QTest::newRow("taken address") << kDemoEmail << "another-pass1!" << QByteArray()
                                   << "이미 가입된 이메일입니다.";
    QTest::newRow("weak password") << "fresh@velmora.example" << "abc" << QByteArray()
                                   << "비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다.";
    // The backend's refusal has no sentence of its own here, so the general "try again later" one
    // is expected. A broken connection gets a different sentence, as the next row shows.
    QTest::newRow("invalid address") << "not-an-address" << "another-pass1!" << QByteArray()
                                     << "가입에 실패했습니다. 잠시 후 다시 시도해주세요.";
    // Address and password are acceptable in this row, leaving the fault as the only reason to
    // fail.
    QTest::newRow("connection reset") << "fresh@velmora.example" << "another-pass1!" << QByteArray("reset")
                                      << "가입 처리 중 오류가 발생했습니다.";
}

void TestEmailAuth::signUpFailures()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QByteArray, faultKind);
    QFETCH(QString, message);
    if (!faultKind.isEmpty())
        fault("/auth/v1/signup", faultKind.constData());
    const auto out = runTask(DesktopAuthService::signUpWithEmail(email, false, password));
    QVERIFY(out.value);
    QVERIFY(!out.value->success);
    // A missing message compares as empty text and fails the check, instead of reading an empty
    // optional.
    QCOMPARE(out.value->message.value_or(QString()), message);
}

void TestEmailAuth::signUpSessionIsNeverKept()
{
    // A backend that confirms addresses on its own answers the sign-up with a session of the new account. The
    // user has not signed in: nothing of it may stay in the client or reach the credential store.
    const QByteArray session = R"({"access_token":"a.eyJzdWIiOiJ1MSJ9.c","token_type":"bearer","expires_in":3600,)"
                               R"("expires_at":4102444800,"refresh_token":"new-account-refresh",)"
                               R"("user":{"id":"u1","email":"auto@velmora.example"}})";
    // Every other path gets an empty 204, so a follow-up request by the service still succeeds.
    // The session's expiry, 4102444800 seconds, is the start of 2100 in UTC, so it cannot look
    // expired.
    FakeHttpServer server([&](const FakeHttpServer::Request &request) {
        if (request.path() == "/auth/v1/signup")
            return FakeHttpServer::json(200, session);
        return FakeHttpServer::Response{FakeHttpServer::Action::Answer, 204, "application/json", {}, {}};
    });
    BackendClient client(server.baseUrl(), Settings::current().anonKey);
    // Declared after the local client, and so destroyed before it even when a failed check returns
    // early.
    SeamScope fakeSeam = app_seams::authClient(&client, m_client.get());
    const auto out = runTask(DesktopAuthService::signUpWithEmail(QStringLiteral("auto@velmora.example"), false,
                                                                 QStringLiteral("another-pass1!")));
    // Saves run on their own, so without this wait a late write could land after the store was
    // found empty.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);
    fakeSeam.restore();
    QVERIFY(out.value && out.value->success);
    QVERIFY(!client.currentSession());
    QVERIFY(!m_host->keychain.contains(kSessionKey));
}

void TestEmailAuth::resend_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("faultKind");
    QTest::addColumn<bool>("success");
    QTest::newRow("pending sign-up, address trimmed") << " pending@velmora.example " << QByteArray() << true;
    QTest::newRow("no address") << "" << QByteArray() << false;
    QTest::newRow("connection reset") << "pending@velmora.example" << QByteArray("reset") << false;
}

void TestEmailAuth::resend()
{
    QFETCH(QString, email);
    QFETCH(QByteArray, faultKind);
    QFETCH(bool, success);
    if (!faultKind.isEmpty())
        fault("/auth/v1/resend", faultKind.constData());
    const auto out = runTask(DesktopAuthService::resendSignupConfirmation(email));
    QVERIFY(out.value);
    QCOMPARE(out.value->success, success);
    if (success) {
        QVERIFY(!out.value->message);
        const json::Json links = json::at(m_emulator->outbox(), "confirmation_links");
        QVERIFY(links.is_array() && !links.empty());
        QCOMPARE(json::textAt(links.back(), "email"), QStringLiteral("pending@velmora.example"));
        QVERIFY(json::textAt(links.back(), "link").contains(QLatin1String("confirm-email")));
    } else {
        // A missing address and a broken connection end in the same sentence.
        QCOMPARE(out.value->message.value_or(QString()), QStringLiteral("인증 메일을 다시 보내지 못했습니다."));
    }
}

void TestEmailAuth::emailRegistered_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("registered");
    QTest::newRow("demo account, spaces around") << "  demo@velmora.example " << false << true;
    QTest::newRow("pending sign-up counts") << "pending@velmora.example" << false << true;
    QTest::newRow("unknown address") << "nobody@velmora.example" << false << false;
    // The address is registered, yet the expected answer is false: a failing procedure yields a
    // plain "not registered", not an error.
    QTest::newRow("procedure failing") << "demo@velmora.example" << true << false;
}

void TestEmailAuth::emailRegistered()
{
    QFETCH(QString, email);
    QFETCH(bool, failing);
    QFETCH(bool, registered);
    if (failing)
        fault("/rest/v1/rpc/check_email_registered", "status", 503);
    const auto out = runTask(DesktopAuthService::isEmailRegistered(email));
    QVERIFY(out.value);
    QCOMPARE(*out.value, registered);
}

void TestEmailAuth::passwordResetSteps()
{
    // Turns a task that gave no value into a failed result with a visible text, so the checks
    // below need no optional handling.
    auto result = [](QCoro::Task<PasswordResetResult> task) {
        const auto out = runTask(std::move(task));
        return out.value.value_or(PasswordResetResult{false, QStringLiteral("(no answer)")});
    };
    auto message = [](const PasswordResetResult &r) { return r.message.value_or(QStringLiteral("(none)")); };

    const PasswordResetResult unknown = result(DesktopAuthService::requestPasswordResetCode(QStringLiteral("nobody@velmora.example")));
    QVERIFY(!unknown.success);
    QCOMPARE(message(unknown), QStringLiteral("가입되지 않은 이메일입니다."));

    const PasswordResetResult requested = result(DesktopAuthService::requestPasswordResetCode(QStringLiteral(" demo@velmora.example ")));
    QVERIFY(requested.success);
    QVERIFY(!requested.message);
    const QString code = json::textAt(m_emulator->outbox(), "last_reset_code");
    QCOMPARE(code.size(), 6);
    // Always six digits and never the real code: 482913 gives 000000, while 000000 gives 000001.
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000");

    // Even the right code is refused until verifyPasswordResetCode() has accepted it.
    const PasswordResetResult early = result(DesktopAuthService::confirmPasswordReset(kDemoEmail, code, QStringLiteral("new-pass1!")));
    QVERIFY(!early.success);
    QCOMPARE(message(early), QStringLiteral("인증번호 확인을 먼저 진행해주세요."));

    const PasswordResetResult wrongCode = result(DesktopAuthService::verifyPasswordResetCode(kDemoEmail, wrong));
    QVERIFY(!wrongCode.success);
    QCOMPARE(message(wrongCode), QStringLiteral("인증번호가 올바르지 않습니다."));

    // This succeeds after the wrong attempt above, so one wrong try does not use up the code. The
    // added spaces must be ignored.
    const PasswordResetResult verified = result(DesktopAuthService::verifyPasswordResetCode(kDemoEmail, QLatin1Char(' ') + code + QLatin1Char(' ')));
    QVERIFY(verified.success);
    QVERIFY(!verified.message);

    // A refused password leaves the verification standing: the next call succeeds with the same
    // code.
    const PasswordResetResult weak = result(DesktopAuthService::confirmPasswordReset(kDemoEmail, code, QStringLiteral("short")));
    QVERIFY(!weak.success);
    QCOMPARE(message(weak), QStringLiteral("비밀번호는 8자 이상, 숫자, 특수문자를 포함해야 합니다."));

    const PasswordResetResult reset = result(DesktopAuthService::confirmPasswordReset(kDemoEmail, code, QStringLiteral("new-pass1!")));
    QVERIFY(reset.success);
    QCOMPARE(message(reset), QStringLiteral("비밀번호가 변경되었습니다."));

    // The old password must fail as well, which shows that the account itself was changed.
    QVERIFY(runTask(DesktopAuthService::signInWithEmail(kDemoEmail, kDemoPassword)).error);
    QVERIFY(runTask(DesktopAuthService::signInWithEmail(kDemoEmail, QStringLiteral("new-pass1!"))).value);
}

void TestEmailAuth::passwordResetTransportFailures_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<int>("status");
    // True expects kNetworkSentence; false expects no message at all.
    QTest::addColumn<bool>("networkSentence");
    // The function's own message is shown only with a 2xx status.
    QTest::newRow("status 400 with a message") << QByteArray("status") << 400 << true;
    QTest::newRow("status 503") << QByteArray("status") << 503 << true;
    QTest::newRow("HTML error page") << QByteArray("html") << 502 << true;
    // The function did answer, only not in JSON: a plain failure that the dialog words, no network sentence.
    QTest::newRow("cut-off JSON with a 2xx status") << QByteArray("malformed_json") << 0 << false;
    QTest::newRow("connection reset") << QByteArray("reset") << 0 << true;
}

void TestEmailAuth::passwordResetTransportFailures()
{
    QFETCH(QByteArray, kind);
    QFETCH(int, status);
    QFETCH(bool, networkSentence);
    fault("/functions/v1/password-reset-code", kind.constData(), status);
    // The demo address is registered, so only the fault can make this request fail.
    const auto out = runTask(DesktopAuthService::requestPasswordResetCode(kDemoEmail));
    QVERIFY(out.value);
    QVERIFY(!out.value->success);
    // Comparing optionals keeps an absent message apart from an empty one.
    QCOMPARE(out.value->message, networkSentence ? std::optional<QString>(kNetworkSentence) : std::nullopt);
}

// Supplies main() for the test program. The moc output is included below because the Q_OBJECT
// class is declared in a source file, not a header.
QTEST_MAIN(TestEmailAuth)
#include "TestEmailAuth.moc"
