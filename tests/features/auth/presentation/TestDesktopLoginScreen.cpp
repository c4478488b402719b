/*
 * Drives the real login screen through faked operations and checks what the user would see. For
 * each test init installs a manual clock and a new fake, and open() builds the window and waits
 * until the restore is pending and the deep-link handler is attached. A test then clicks, answers
 * held calls in an order of its choice and advances the clock. Each answer also runs the event
 * loop, so the busy state, attempt number, dialogs and workspaces can be read straight afterwards.
 * Cleanup takes the window down before the fake, whose address the services hold.
 */
#include "FakeLoginServices.h"
#include "LoginWindow.h"
#include "MouseClick.h"
#include "core/Clock.h"
#include "core/channels/HostChannelError.h"
#include "features/auth/presentation/LoginTextAction.h"
#include "services/AuthException.h"
#include "services/backend/BackendError.h"
#include "widgets/DesignCanvas.h"

#include <QGuiApplication>
#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// The literals hold Korean text, so they are read as UTF-8.
QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// How a sign-in fails in the tables below.
enum Failure { HttpAuthError, AuthStateError, NetworkError, ClientTimeout, AppAuthError, HostError, OtherError, NoUserAnswer };

// Turns a table's failure number into the exception thrown into the waiting sign-in. The code
// matters for HostError alone. NoUserAnswer throws nothing and leaves the call waiting, because
// that case is a success with an empty answer which the test has to send itself.
template<typename T>
void failWith(FakeLoginServices::Call<T> &call, int kind, const QString &message, const QString &code = {})
{
    using K = BackendError::Kind;
    using A = BackendError::Area;
    switch (Failure(kind)) {
    case HttpAuthError: call.fail(BackendError(K::Http, A::Auth, message, 400)); return;
    case AuthStateError: call.fail(BackendError(K::Auth, A::Auth, message)); return;
    case NetworkError: call.fail(BackendError(K::Network, A::Auth, message)); return;
    case ClientTimeout: call.fail(BackendError(K::Timeout, A::Auth, message)); return;
    case AppAuthError: call.fail(AuthException(message)); return;
    case HostError: call.fail(HostChannelError(code, message)); return;
    case OtherError: call.fail(std::runtime_error(message.toStdString())); return;
    case NoUserAnswer: break;
    }
}

// Emits the application's signal by hand, so returning to the foreground needs no real window
// switch and happens exactly when the test wants it.
void becomeActive()
{
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
}

} // namespace

// The login screen's rules with every operation faked: the attempt number, the time limits and the foreground
// give-up on a manual clock, one workspace whatever succeeds, the form while busy, the messages, the links.
class TestDesktopLoginScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void emptyFieldsAskForBoth_data();
    void emptyFieldsAskForBoth();
    void emailTrimmedPasswordAsTyped();
    void busyWithholdsTheForm();
    void emailFailures_data();
    void emailFailures();
    void emailLimitIs35Seconds();
    void browserFailures_data();
    void browserFailures();
    void browserLimitIs300SecondsAndAbandons();
    void deepLinkErrors_data();
    void deepLinkErrors();
    void deepLinkRefusalsShowOneDialogAtATime();

    void foregroundGivesUpWaitingSignIn_data();
    void foregroundGivesUpWaitingSignIn();
    void foregroundLeavesOtherAttemptsAlone();
    void lateOutcomeOfAbandonedAttemptDropped_data();
    void lateOutcomeOfAbandonedAttemptDropped();
    void onlySecondBrowserSignInCounts();

    void manualSignInRegistersBeforeWorkspace();
    void busyUntilWorkspacePushed();
    void registrationLimitedInTime();
    void restoreOpensWorkspaceWithoutRegistration_data();
    void restoreOpensWorkspaceWithoutRegistration();
    void restoreCompletesWhenTheSessionRecovers_data();
    void restoreCompletesWhenTheSessionRecovers();
    void workspaceOpenedElsewhereEndsManualAttempt_data();
    void workspaceOpenedElsewhereEndsManualAttempt();
    void oneWorkspaceWhateverWins_data();
    void oneWorkspaceWhateverWins();
    void loginUsableAgainWhenWorkspaceCloses();

    void typingReachesTheFormThroughTheCanvas();
    void hangulWarningOnPasswordFieldOnly();
    void linksOpenTheirDialogs_data();
    void linksOpenTheirDialogs();

private:
    LoginWindow &open();
    void startEmailSignIn();

    // One clock serves the whole run and is not set back between tests, so they rely on how far
    // they advance it, not on an absolute time.
    ManualClock m_clock;
    // Declared before the window so that it also outlives it when the test object itself is
    // destroyed.
    std::unique_ptr<FakeLoginServices> m_fake;
    std::unique_ptr<LoginWindow> m_window;
};

void TestDesktopLoginScreen::init()
{
    // The clock goes in before a window exists, so the limits the screen starts are measured on it
    // from the beginning.
    Clock::setInstance(&m_clock);
    m_fake = std::make_unique<FakeLoginServices>();
}

void TestDesktopLoginScreen::cleanup()
{
    // The window goes first because its services call back into the fake through a plain pointer.
    // Deferred deletions are then carried out while the fake and the clock are still there for
    // them.
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fake.reset();
    Clock::setInstance(nullptr);
}

LoginWindow &TestDesktopLoginScreen::open()
{
    // Waiting for exactly one restore lets the tests use restores.front() without a check. A
    // failed wait aborts the run, since a function returning a reference cannot leave through
    // QVERIFY.
    m_window = std::make_unique<LoginWindow>(m_fake->services());
    // The restore and the deep-link handler start from the event loop.
    if (!QTest::qWaitFor([this]() { return m_fake->restores.size() == 1 && m_fake->deepLinkUser; }))
        qFatal("the login screen did not start its restore and deep-link handler");
    return *m_window;
}

// Needs open() first. The click runs the sign-in up to the fake's held call before it returns, so
// tests can take the call from emailSignIns right away.
void TestDesktopLoginScreen::startEmailSignIn()
{
    m_window->fill(QStringLiteral("demo@velmora.example"), QStringLiteral("velmora1234"));
    m_window->clickSignIn();
}

// --- E-mail form -------------------------------------------------------------------------------------------

void TestDesktopLoginScreen::emptyFieldsAskForBoth_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::newRow("both empty") << QString() << QString();
    // Filled, but empty once trimmed, so it counts as missing just like a blank field.
    QTest::newRow("e-mail of spaces only") << QStringLiteral("   ") << QStringLiteral("velmora1234");
    QTest::newRow("password empty") << QStringLiteral("demo@velmora.example") << QString();
}

void TestDesktopLoginScreen::emptyFieldsAskForBoth()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    LoginWindow &w = open();
    w.fill(email, password);
    w.clickSignIn();
    QCOMPARE(w.dialogTitle(), t("로그인 정보를 확인해주세요"));
    QCOMPARE(w.dialogText(), t("이메일과 비밀번호를 모두 입력해야 합니다."));
    // The refusal comes before the service is asked and before an attempt is numbered, so the
    // count stays at 0.
    QVERIFY(m_fake->emailSignIns.empty());
    QVERIFY(!w.login->isBusy());
    QCOMPARE(w.login->attempt(), 0);
}

void TestDesktopLoginScreen::emailTrimmedPasswordAsTyped()
{
    LoginWindow &w = open();
    w.fill(QStringLiteral("  demo@velmora.example \t"), QStringLiteral(" velmora1234 "));
    // Enter in the password field takes the same path as the button, which makes this a test of
    // that way in as well.
    w.pressEnterInPassword();
    QCOMPARE(m_fake->emailArguments.size(), 1);
    QCOMPARE(m_fake->emailArguments.front().first, QStringLiteral("demo@velmora.example"));
    // Spaces can belong to a password, so they must reach the service; trimming them would lock
    // out a user who has them.
    QCOMPARE(m_fake->emailArguments.front().second, QStringLiteral(" velmora1234 "));
    // The fields keep what was typed.
    QCOMPARE(w.form()->emailField()->text(), QStringLiteral("  demo@velmora.example \t"));
}

void TestDesktopLoginScreen::busyWithholdsTheForm()
{
    LoginWindow &w = open();
    const auto dialog = [](QWidget *, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    w.login->setSignupDialog(dialog);
    w.login->setPasswordResetDialog(dialog);
    QVERIFY(w.form()->signupLink()->isEnabled() && w.form()->passwordResetLink()->isEnabled());

    startEmailSignIn();
    QVERIFY(w.login->isBusy());
    QCOMPARE(w.form()->signInButton()->label(), t("확인 중..."));
    for (QWidget *control : std::initializer_list<QWidget *>{w.form()->signInButton(), w.form()->googleButton(),
                                                             w.form()->appleButton(), w.form()->signupLink(),
                                                             w.form()->passwordResetLink()})
        QVERIFY2(!control->isEnabled(), qPrintable(control->accessibleName()));

    // Neither Enter, nor the disabled buttons start anything.
    w.pressEnterInPassword();
    w.clickSignIn();
    // The click helper reports success on a disabled button too, so the proof lies in the call
    // counts that follow.
    QVERIFY(mouse_click::click(w.form()->googleButton()));
    QCOMPARE(m_fake->emailSignIns.size(), size_t(1));
    QVERIFY(m_fake->browserSignIns.empty());

    // Failing the call also runs the event loop, so the form is already released on the next line.
    failWith(*m_fake->emailSignIns.front(), HttpAuthError, QStringLiteral("Invalid login credentials"));
    QVERIFY(!w.login->isBusy());
    QCOMPARE(w.form()->signInButton()->label(), t("로그인"));
    QVERIFY(w.form()->signInButton()->isEnabled() && w.form()->googleButton()->isEnabled() &&
            w.form()->appleButton()->isEnabled() && w.form()->signupLink()->isEnabled());
    QCOMPARE(w.form()->passwordField()->text(), QStringLiteral("velmora1234"));
    w.closeDialogs();
    // The typed password has survived the failure, so Enter alone starts a second attempt.
    w.pressEnterInPassword();
    QCOMPARE(m_fake->emailSignIns.size(), size_t(2));
}

// Each row gives a kind of failure, its raw message and the text the user should read. The kind
// decides first; for authentication errors the wording then picks a sentence, by a part of the
// message and without regard to letter case.
void TestDesktopLoginScreen::emailFailures_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("title");
    const QString failed = t("로그인 실패");
    const QString wrong = t("이메일 또는 비밀번호가 올바르지 않습니다.");
    const QString noConnection = t("Supabase 연결을 확인하지 못했습니다.");
    QTest::newRow("invalid login credentials") << int(HttpAuthError) << "Invalid login credentials" << wrong << failed;
    QTest::newRow("any letter case") << int(HttpAuthError) << "INVALID LOGIN CREDENTIALS" << wrong << failed;
    QTest::newRow("invalid credentials") << int(HttpAuthError) << "invalid credentials given" << wrong << failed;
    QTest::newRow("email not confirmed") << int(HttpAuthError) << "Email not confirmed"
                                         << t("이메일 인증이 완료되지 않았습니다. 메일함을 확인해주세요.") << failed;
    QTest::newRow("user already registered") << int(HttpAuthError) << "User already registered" << t("이미 가입된 이메일입니다.") << failed;
    QTest::newRow("already registered") << int(HttpAuthError) << "Address already registered" << t("이미 가입된 이메일입니다.") << failed;
    QTest::newRow("rate limit") << int(HttpAuthError) << "Email rate limit exceeded"
                                << t("요청이 너무 많습니다. 잠시 후 다시 시도해주세요.") << failed;
    QTest::newRow("too many") << int(HttpAuthError) << "Too many requests" << t("요청이 너무 많습니다. 잠시 후 다시 시도해주세요.") << failed;
    QTest::newRow("network") << int(HttpAuthError) << "Network request failed" << t("네트워크 연결을 확인해주세요.") << failed;
    QTest::newRow("failed host") << int(HttpAuthError) << "Failed host lookup" << t("네트워크 연결을 확인해주세요.") << failed;
    // The message fits both the credentials sentence and the too-many-requests sentence. The
    // credentials one is expected, so the order in which the wordings are tried matters.
    QTest::newRow("first row wins") << int(HttpAuthError) << "too many invalid credentials" << wrong << failed;
    // Unknown wording passes through unchanged, so text from the backend can reach the dialog,
    // where it must not be read as markup.
    QTest::newRow("no row: unchanged, markup as text") << int(HttpAuthError) << "<b>Signups not allowed</b>"
                                                       << "<b>Signups not allowed</b>" << failed;
    QTest::newRow("refused sign-in state") << int(AuthStateError) << "Invalid credentials" << wrong << failed;
    QTest::newRow("app's own sentence unchanged") << int(AppAuthError) << t("로그인이 필요합니다.") << t("로그인이 필요합니다.") << failed;
    // The message contains the word network, which an authentication error would turn into the
    // advice to check the network. As a transport failure it gets the general connection sentence
    // instead.
    QTest::newRow("transport failure is no auth error") << int(NetworkError) << "Network unreachable" << noConnection << failed;
    // Shares its sentence with the screen's own 35-second limit, so the user reads the same text
    // whichever limit runs out first.
    QTest::newRow("client's request limit") << int(ClientTimeout) << "The backend did not answer"
                                            << t("로그인 응답이 지연되고 있습니다. 다시 시도해 주세요.") << failed;
    QTest::newRow("anything else") << int(OtherError) << "boom" << noConnection << failed;
    QTest::newRow("answer without a user") << int(NoUserAnswer) << "" << t("Supabase 응답에서 사용자 정보를 받지 못했습니다.")
                                           << t("로그인 확인 필요");
}

void TestDesktopLoginScreen::emailFailures()
{
    QFETCH(int, failure);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QString, title);
    LoginWindow &w = open();
    startEmailSignIn();
    // An empty response is a completed call without a user, so it goes through succeed and not
    // through failWith.
    if (failure == NoUserAnswer)
        m_fake->emailSignIns.front()->succeed(AuthResponse{});
    else
        failWith(*m_fake->emailSignIns.front(), failure, message);
    QCOMPARE(w.overlay->openDialogs(), 1);
    QCOMPARE(w.dialogTitle(), title);
    QCOMPARE(w.dialogText(), shown);
    // Plain text shows tags as characters; with automatic detection the row with the bold tag
    // would be rendered.
    QCOMPARE(w.dialog()->textLabel()->textFormat(), Qt::PlainText);
    QVERIFY(!w.login->isBusy());
    QVERIFY(w.workspaces().isEmpty());
    // A failed attempt must cost the user no typing, so both fields keep their content.
    QCOMPARE(w.form()->emailField()->text(), QStringLiteral("demo@velmora.example"));
    QCOMPARE(w.form()->passwordField()->text(), QStringLiteral("velmora1234"));
}

void TestDesktopLoginScreen::emailLimitIs35Seconds()
{
    LoginWindow &w = open();
    startEmailSignIn();
    // One millisecond short of the limit the attempt must still wait; the next step reaches
    // exactly 35,000 ms and ends it.
    m_clock.advance(34'999ms);
    QVERIFY(w.login->isBusy());
    QCOMPARE(w.overlay->openDialogs(), 0);
    m_clock.advance(1ms);
    QVERIFY(!w.login->isBusy());
    QCOMPARE(w.dialogTitle(), t("로그인 실패"));
    QCOMPARE(w.dialogText(), t("로그인 응답이 지연되고 있습니다. 다시 시도해 주세요."));
    w.closeDialogs();

    // Its answer coming after all opens nothing.
    m_fake->emailSignIns.front()->succeed(FakeLoginServices::answerWith(FakeLoginServices::user("u1", "a@b.c")));
    // Runs the loop once more, so a workspace wrongly opened by the late answer would have time to
    // appear before the checks.
    FakeLoginServices::settle();
    QVERIFY(w.workspaces().isEmpty());
    QCOMPARE(w.overlay->openDialogs(), 0);
    // The late user is dropped before the device registration, not merely before the workspace.
    QVERIFY(m_fake->registrations.empty());
}

// Unlike the e-mail table, most sentences here are either shown as they came or replaced by a
// general one, and a cancellation shows nothing because the user chose it.
void TestDesktopLoginScreen::browserFailures_data()
{
    QTest::addColumn<bool>("apple");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");  // empty: nothing shown
    const QString noWindow = t("로그인 창을 열지 못했습니다.");
    QTest::newRow("cancelled by the service") << false << int(AppAuthError) << "" << t("로그인이 취소되었습니다.") << "";
    QTest::newRow("app's sentence shown as is") << true << int(AppAuthError) << ""
                                                << t("허용되지 않은 로그인 복귀 주소입니다.")
                                                << t("허용되지 않은 로그인 복귀 주소입니다.");
    QTest::newRow("provider error shown as is") << false << int(AuthStateError) << "" << "access_denied: <i>nope</i>"
                                                << "access_denied: <i>nope</i>";
    // A cancellation is also recognised by its wording, in either English spelling and any letter
    // case, and in Korean in the next row.
    QTest::newRow("provider error, cancelled") << true << int(AuthStateError) << "" << "User CANCELLED the request" << "";
    QTest::newRow("backend auth error with 취소") << false << int(HttpAuthError) << "" << t("사용자가 취소했습니다") << "";
    // The host reports a cancellation by its code, while its other messages are technical and give
    // way to a general sentence, as the next two rows show.
    QTest::newRow("host: canceled") << false << int(HostError) << "canceled" << "User canceled login" << "";
    QTest::newRow("host: other error") << true << int(HostError) << "launch_failed" << "No browser"
                                       << t("로그인을 완료하지 못했습니다.");
    QTest::newRow("host: error without message") << false << int(HostError) << "failed" << ""
                                                 << t("로그인을 완료하지 못했습니다.");
    // A lost connection while the session is exchanged gets the same sentence as an unknown error.
    QTest::newRow("session exchange: transport") << true << int(NetworkError) << "" << "reset" << noWindow;
    QTest::newRow("anything else") << false << int(OtherError) << "" << "boom" << noWindow;
}

void TestDesktopLoginScreen::browserFailures()
{
    QFETCH(bool, apple);
    QFETCH(int, failure);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    LoginWindow &w = open();
    QVERIFY(mouse_click::click(apple ? w.form()->appleButton() : w.form()->googleButton()));
    QCOMPARE(m_fake->browserProviders, QStringList{apple ? QStringLiteral("apple") : QStringLiteral("google")});
    QVERIFY(w.login->isBusy());
    failWith(*m_fake->browserSignIns.front(), failure, message, code);
    QVERIFY(!w.login->isBusy());
    // An empty expectation stands for a cancellation: the form is released but no dialog opens.
    if (shown.isEmpty()) {
        QCOMPARE(w.overlay->openDialogs(), 0);
    } else {
        QCOMPARE(w.dialogTitle(), apple ? t("Apple 로그인 실패") : t("Google 로그인 실패"));
        QCOMPARE(w.dialogText(), shown);
    }
    // The sign-in ended by itself, so there is no browser wait left to abandon.
    QCOMPARE(m_fake->abandons, 0);
}

void TestDesktopLoginScreen::browserLimitIs300SecondsAndAbandons()
{
    LoginWindow &w = open();
    QVERIFY(mouse_click::click(w.form()->googleButton()));
    // Browser sign-ins get five minutes, since the user may be typing in another window. 299,999
    // ms is still inside, and one more millisecond ends the wait.
    m_clock.advance(299'999ms);
    QVERIFY(w.login->isBusy());
    QCOMPARE(m_fake->abandons, 0);
    m_clock.advance(1ms);
    QVERIFY(!w.login->isBusy());
    // Giving up from this side must also tell the service, once, that nobody waits for the browser
    // any more.
    QCOMPARE(m_fake->abandons, 1);
    QCOMPARE(w.dialogTitle(), t("Google 로그인 실패"));
    QCOMPARE(w.dialogText(), t("로그인이 완료되지 않았습니다. 다시 시도해 주세요."));
    w.closeDialogs();
    // The user comes back from the browser after the limit; the answer belongs to an ended attempt
    // and opens nothing.
    m_fake->browserSignIns.front()->succeed(FakeLoginServices::user("u1", "a@b.c"));
    FakeLoginServices::settle();
    QVERIFY(w.workspaces().isEmpty());
    QCOMPARE(w.overlay->openDialogs(), 0);
}

void TestDesktopLoginScreen::deepLinkErrors_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shown");
    QTest::newRow("untrusted link") << t("허용되지 않은 로그인 복귀 주소입니다.") << true;
    QTest::newRow("markup stays text") << "<a href='x'>click</a>" << true;
    QTest::newRow("cancelled") << t("로그인이 취소되었습니다.") << false;
    QTest::newRow("canceled, any case") << "Login CANCELED" << false;
}

void TestDesktopLoginScreen::deepLinkErrors()
{
    QFETCH(QString, message);
    QFETCH(bool, shown);
    LoginWindow &w = open();
    QVERIFY(m_fake->deepLinkError);
    // A manual sign-in waiting meanwhile is neither ended nor disturbed.
    startEmailSignIn();
    m_fake->deepLinkError(message);
    // Read directly after the callback, without running the event loop, so the dialog has to open
    // within the call itself.
    QCOMPARE(w.overlay->openDialogs(), shown ? 1 : 0);
    if (shown) {
        QCOMPARE(w.dialogTitle(), t("로그인 확인 필요"));
        QCOMPARE(w.dialogText(), message);
        QCOMPARE(w.dialog()->textLabel()->textFormat(), Qt::PlainText);
    }
    // A deep-link error belongs to no attempt: the form stays busy and the number stays at 1.
    QVERIFY(w.login->isBusy());
    QCOMPARE(w.login->attempt(), 1);
}

// Any page can open refused deep links in a loop; each stacked another dialog (1,150 froze the window for 14 s).
void TestDesktopLoginScreen::deepLinkRefusalsShowOneDialogAtATime()
{
    LoginWindow &w = open();
    // A manual sign-in on its way while the refusals come (started before their dialog covers the form).
    startEmailSignIn();
    const QString refused = t("허용되지 않은 로그인 복귀 주소입니다.");
    for (int i = 0; i < 1'000; ++i)
        m_fake->deepLinkError(refused);
    // The refusals arrive without a pause, so the dialog that is open already has to hold back the
    // other 999.
    QCOMPARE(w.overlay->openDialogs(), 1);
    QCOMPARE(w.dialogText(), refused);

    // The manual sign-in's failure still has its say over it.
    failWith(*m_fake->emailSignIns.front(), NetworkError, QStringLiteral("offline"));
    QCOMPARE(w.overlay->openDialogs(), 2);
    m_fake->deepLinkError(refused);
    // The refusal's dialog now lies beneath the failure's and still holds back the next one. What
    // counts is whether it is open, not whether it is on top.
    QCOMPARE(w.overlay->openDialogs(), 2);

    // Once the refusal is closed, the next one shows again.
    w.closeDialogs();
    // A different message, to show that the slot is free again for whatever comes next.
    m_fake->deepLinkError(t("로그인 정보를 세션으로 변환하지 못했습니다."));
    QCOMPARE(w.overlay->openDialogs(), 1);
    QCOMPARE(w.dialogText(), t("로그인 정보를 세션으로 변환하지 못했습니다."));
}

// --- Attempts and the foreground ---------------------------------------------------------------------------

void TestDesktopLoginScreen::foregroundGivesUpWaitingSignIn_data()
{
    QTest::addColumn<int>("way");  // 0 e-mail, 1 Google, 2 Apple
    // The e-mail sign-in has no browser wait to call off, so giving it up abandons nothing.
    QTest::addColumn<int>("abandons");
    QTest::newRow("e-mail") << 0 << 0;
    QTest::newRow("Google") << 1 << 1;
    QTest::newRow("Apple") << 2 << 1;
}

void TestDesktopLoginScreen::foregroundGivesUpWaitingSignIn()
{
    QFETCH(int, way);
    QFETCH(int, abandons);
    LoginWindow &w = open();
    if (way == 0)
        startEmailSignIn();
    else
        QVERIFY(mouse_click::click(way == 1 ? w.form()->googleButton() : w.form()->appleButton()));
    // Starting the sign-in has given it number 1, which is the number the give-up will look for.
    QCOMPARE(w.login->attempt(), 1);
    becomeActive();
    // After the return to the foreground the sign-in gets 1,200 ms for its answer to arrive; at
    // 1,199 ms it is still waiting.
    m_clock.advance(1'199ms);
    QVERIFY(w.login->isBusy());
    m_clock.advance(1ms);
    QVERIFY(!w.login->isBusy());
    // Giving up raises the number from 1 to 2, so an outcome that still carries 1 can be told
    // apart and dropped.
    QCOMPARE(w.login->attempt(), 2);
    QCOMPARE(m_fake->abandons, abandons);
    // No message appears: the user came back without finishing and can simply start again.
    QCOMPARE(w.overlay->openDialogs(), 0);
    QCOMPARE(w.form()->signInButton()->label(), t("로그인"));
}

void TestDesktopLoginScreen::foregroundLeavesOtherAttemptsAlone()
{
    LoginWindow &w = open();
    // Back in the foreground while idle: nothing to give up, and a sign-in started later is not touched.
    becomeActive();
    startEmailSignIn();
    // Two seconds exceed the 1,200 ms moment, so a give-up wrongly scheduled while idle would have
    // struck by now.
    m_clock.advance(2s);
    QVERIFY(w.login->isBusy());

    // The answer comes within the moment: it counts, and the give-up finds nothing left to do.
    becomeActive();
    failWith(*m_fake->emailSignIns.back(), HttpAuthError, QStringLiteral("Invalid login credentials"));
    // An ordinary failure leaves the number alone. Both the start of an attempt and giving one up
    // raise it.
    QCOMPARE(w.login->attempt(), 1);
    w.closeDialogs();
    // A new attempt started within the moment has another number and is kept.
    startEmailSignIn();
    // The moment began during attempt 1 and runs out during attempt 2. The form is busy in both,
    // so the number is what protects the new attempt.
    m_clock.advance(1'200ms);
    QVERIFY(w.login->isBusy());
    QCOMPARE(w.login->attempt(), 2);

    // Back from the browser, and the answer comes within the moment: the sign-in has its user and is
    // registering the device when the moment is up, and is left to open the workspace.
    m_fake->holdRegistration = true;
    becomeActive();
    m_fake->emailSignIns.back()->succeed(FakeLoginServices::answerWith(FakeLoginServices::user("u1", "a@b.c")));
    // The number is still the one the give-up noted and the form is still busy, so it must also
    // see that the sign-in already has its user.
    m_clock.advance(1'200ms);
    QVERIFY(w.login->isBusy());
    m_fake->registrations.back()->succeed(true);
    QCOMPARE(w.workspaceEmails(), QStringList{QStringLiteral("a@b.c")});
}

void TestDesktopLoginScreen::lateOutcomeOfAbandonedAttemptDropped_data()
{
    QTest::addColumn<bool>("browser");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("e-mail, late success") << false << true;
    QTest::newRow("e-mail, late failure") << false << false;
    QTest::newRow("browser, late success") << true << true;
    QTest::newRow("browser, late failure") << true << false;
}

void TestDesktopLoginScreen::lateOutcomeOfAbandonedAttemptDropped()
{
    QFETCH(bool, browser);
    QFETCH(bool, succeeds);
    LoginWindow &w = open();
    if (browser)
        QVERIFY(mouse_click::click(w.form()->googleButton()));
    else
        startEmailSignIn();
    becomeActive();
    // Gives the attempt up first, so that each outcome below arrives for an attempt that no longer
    // exists.
    m_clock.advance(1'200ms);
    QVERIFY(!w.login->isBusy());
    const BackendUser late = FakeLoginServices::user("late", "late@velmora.example");
    if (browser) {
        if (succeeds)
            m_fake->browserSignIns.front()->succeed(late);
        else
            failWith(*m_fake->browserSignIns.front(), HostError, QStringLiteral("No browser"), QStringLiteral("x"));
    } else {
        if (succeeds)
            m_fake->emailSignIns.front()->succeed(FakeLoginServices::answerWith(late));
        else
            failWith(*m_fake->emailSignIns.front(), NetworkError, QStringLiteral("down"));
    }
    FakeLoginServices::settle();
    QVERIFY(w.workspaces().isEmpty());
    // Late failures are dropped as silently as late successes, since a message now would speak of
    // a sign-in the user has left behind.
    QCOMPARE(w.overlay->openDialogs(), 0);
    QVERIFY(m_fake->registrations.empty());
    QVERIFY(!w.login->isBusy());
    // Dropping the outcome does not raise the number again: one step for the start and one for
    // giving up make 2.
    QCOMPARE(w.login->attempt(), 2);
}

void TestDesktopLoginScreen::onlySecondBrowserSignInCounts()
{
    LoginWindow &w = open();
    QVERIFY(mouse_click::click(w.form()->googleButton()));
    becomeActive();
    m_clock.advance(1'200ms);
    QVERIFY(mouse_click::click(w.form()->appleButton()));
    QCOMPARE(m_fake->browserSignIns.size(), size_t(2));
    // The first provider's user arrives while the second sign-in waits. The form is busy, so
    // checking that alone would let the wrong user in; the attempt number keeps him out.
    m_fake->browserSignIns[0]->succeed(FakeLoginServices::user("first", "first@velmora.example"));
    QVERIFY(w.workspaces().isEmpty());
    QVERIFY(w.login->isBusy());
    m_fake->browserSignIns[1]->succeed(FakeLoginServices::user("second", "second@velmora.example"));
    QCOMPARE(w.workspaceEmails(), QStringList{QStringLiteral("second@velmora.example")});
}

// --- Opening the workspace ---------------------------------------------------------------------------------

void TestDesktopLoginScreen::manualSignInRegistersBeforeWorkspace()
{
    LoginWindow &w = open();
    // Holding the registration opens a gap between the answer and the workspace, in which the
    // order of the two can be seen.
    m_fake->holdRegistration = true;
    QVERIFY(mouse_click::click(w.form()->appleButton()));
    m_fake->browserSignIns.front()->succeed(FakeLoginServices::user("u1", "apple.demo@velmora.example"));
    QCOMPARE(m_fake->registrations.size(), size_t(1));
    QVERIFY(w.workspaces().isEmpty());
    m_fake->registrations.front()->succeed(true);
    QCOMPARE(w.workspaceEmails(), QStringList{QStringLiteral("apple.demo@velmora.example")});
    // The workspace is pushed on top of the login screen and does not replace it, so closing it
    // leads back to the form.
    QCOMPARE(w.navigator->top(), w.workspaces().front());
    // The login screen stays underneath, idle.
    QCOMPARE(w.navigator->pages().front(), w.login);
    QVERIFY(!w.login->isBusy());
}

void TestDesktopLoginScreen::busyUntilWorkspacePushed()
{
    LoginWindow &w = open();
    m_fake->holdRegistration = true;
    startEmailSignIn();
    m_fake->emailSignIns.front()->succeed(FakeLoginServices::answerWith(FakeLoginServices::user("u1", "a@b.c")));
    // Registering: still busy, so neither a second click nor Enter signs in again.
    QVERIFY(w.login->isBusy());
    QCOMPARE(w.form()->signInButton()->label(), t("확인 중..."));
    // The user is known but the workspace is not there yet. Releasing the form in this gap would
    // allow a second sign-in beside the first.
    w.clickSignIn();
    w.pressEnterInPassword();
    QVERIFY(mouse_click::click(w.form()->googleButton()));
    QCOMPARE(m_fake->emailSignIns.size(), size_t(1));
    QVERIFY(m_fake->browserSignIns.empty());
    m_fake->registrations.front()->succeed(true);
    QCOMPARE(w.workspaces().size(), 1);
    QVERIFY(!w.login->isBusy());
}

void TestDesktopLoginScreen::registrationLimitedInTime()
{
    LoginWindow &w = open();
    m_fake->holdRegistration = true;
    startEmailSignIn();
    m_fake->emailSignIns.front()->succeed(FakeLoginServices::answerWith(FakeLoginServices::user("u1", "a@b.c")));
    // The registration has ten seconds of its own, counted after the sign-in's answer.
    m_clock.advance(9'999ms);
    QVERIFY(w.workspaces().isEmpty());
    QVERIFY(w.login->isBusy());
    m_clock.advance(1ms);
    // A registration that does not answer delays the workspace but does not prevent it.
    QCOMPARE(w.workspaces().size(), 1);
    QVERIFY(!w.login->isBusy());
    // The registration ending after all changes nothing.
    m_fake->registrations.front()->succeed(true);
    // The attempt has already opened its workspace, so the late registration must not push
    // another.
    QCOMPARE(w.workspaces().size(), 1);
}

void TestDesktopLoginScreen::restoreOpensWorkspaceWithoutRegistration_data()
{
    QTest::addColumn<int>("outcome");  // 0 a user, 1 nothing, 2 a failure
    QTest::newRow("saved session") << 0;
    QTest::newRow("nothing saved") << 1;
    QTest::newRow("restore fails") << 2;
}

void TestDesktopLoginScreen::restoreOpensWorkspaceWithoutRegistration()
{
    QFETCH(int, outcome);
    LoginWindow &w = open();
    // open() has waited for this call, so it is there and still unanswered.
    auto &restore = *m_fake->restores.front();
    if (outcome == 0)
        restore.succeed(FakeLoginServices::user("u1", "demo@velmora.example"));
    else if (outcome == 1)
        restore.succeed(std::nullopt);
    else
        restore.fail(std::runtime_error("keychain"));
    QCOMPARE(w.workspaces().size(), outcome == 0 ? 1 : 0);
    // A restored session opens without registering the device again; that step belongs to manual
    // sign-ins.
    QVERIFY(m_fake->registrations.empty());
    // A failed restore stays silent, because the user has asked for nothing yet.
    QCOMPARE(w.overlay->openDialogs(), 0);
    QCOMPARE(w.login->attempt(), 0);
}

// A restore can find no usable session at first and still get one later. The rows cover what the
// late session may do and when it is asked for at all.
void TestDesktopLoginScreen::restoreCompletesWhenTheSessionRecovers_data()
{
    QTest::addColumn<int>("restore");     // 0 a user, 1 nothing, 2 a failure
    QTest::addColumn<bool>("manualFirst");  // a manual sign-in opens the workspace before the recovery lands
    QTest::addColumn<int>("recovery");    // 0 a user, 1 nothing, -1 never asked
    QTest::addColumn<QString>("workspace");  // the e-mail of the one workspace; empty: none
    QTest::newRow("offline start, renewed later: opens as a restore")
        << 1 << false << 0 << "restored@velmora.example";
    QTest::newRow("offline start, never renewed") << 1 << false << 1 << "";
    QTest::newRow("manual sign-in first keeps its workspace") << 1 << true << 0 << "manual@velmora.example";
    QTest::newRow("restored at once: nothing to wait for") << 0 << false << -1 << "restored@velmora.example";
    QTest::newRow("restore failed: stays silent") << 2 << false << -1 << "";
}

void TestDesktopLoginScreen::restoreCompletesWhenTheSessionRecovers()
{
    QFETCH(int, restore);
    QFETCH(bool, manualFirst);
    QFETCH(int, recovery);
    QFETCH(QString, workspace);
    LoginWindow &w = open();
    const BackendUser restored = FakeLoginServices::user("r", "restored@velmora.example");
    if (manualFirst)
        startEmailSignIn();
    if (restore == 0)
        m_fake->restores.front()->succeed(restored);
    else if (restore == 1)
        m_fake->restores.front()->succeed(std::nullopt);
    else
        m_fake->restores.front()->fail(std::runtime_error("keychain"));
    // The screen waits for a recovery just when the restore came back with nothing. A user needs
    // no recovery, and after a failure none is asked for.
    QCOMPARE(int(m_fake->recoveries.size()), recovery < 0 ? 0 : 1);
    if (manualFirst) {
        // The manual sign-in opens its workspace while the recovery is still pending, so the
        // recovered user arrives second and has to give way.
        m_fake->emailSignIns.front()->succeed(
            FakeLoginServices::answerWith(FakeLoginServices::user("m", "manual@velmora.example")));
        QCOMPARE(w.workspaces().size(), 1);
    }
    if (recovery >= 0)
        m_fake->recoveries.front()->succeed(recovery == 0 ? std::optional<BackendUser>(restored) : std::nullopt);
    QCOMPARE(w.workspaceEmails(), workspace.isEmpty() ? QStringList() : QStringList{workspace});
    // As the restore it completes: no device registration, no attempt, no message.
    QCOMPARE(int(m_fake->registrations.size()), manualFirst ? 1 : 0);
    // With a manual sign-in the number rises once for its start and once when the workspace opens.
    // A recovery on its own leaves it at 0.
    QCOMPARE(w.login->attempt(), manualFirst ? 2 : 0);
    QCOMPARE(w.overlay->openDialogs(), 0);
}

void TestDesktopLoginScreen::workspaceOpenedElsewhereEndsManualAttempt_data()
{
    QTest::addColumn<bool>("browser");
    QTest::addColumn<bool>("byRestore");  // else by a deep link
    QTest::newRow("e-mail waiting, restore opens") << false << true;
    QTest::newRow("browser waiting, deep link opens") << true << false;
}

void TestDesktopLoginScreen::workspaceOpenedElsewhereEndsManualAttempt()
{
    QFETCH(bool, browser);
    QFETCH(bool, byRestore);
    LoginWindow &w = open();
    if (browser)
        QVERIFY(mouse_click::click(w.form()->googleButton()));
    else
        startEmailSignIn();
    const BackendUser user = FakeLoginServices::user("u1", "demo@velmora.example");
    if (byRestore)
        m_fake->restores.front()->succeed(user);
    else
        m_fake->deepLinkUser(user);
    QCOMPARE(w.workspaces().size(), 1);
    // The form behind the workspace is idle for when it closes, and the waiting sign-in has no say any more.
    QVERIFY(!w.login->isBusy());
    // The opened workspace raises the number just as giving up does, so the waiting sign-in finds
    // itself out of date.
    QCOMPARE(w.login->attempt(), 2);
    // A browser wait ended this way is called off as well, so the service does not keep waiting
    // for it.
    QCOMPARE(m_fake->abandons, browser ? 1 : 0);
    // Lets the ended attempt run into trouble in its own way, the browser by a late failure and
    // the e-mail by its 35-second limit. Neither may put a message over the workspace.
    if (browser)
        failWith(*m_fake->browserSignIns.front(), HostError, QStringLiteral("No browser"), QStringLiteral("x"));
    else
        m_clock.advance(DesktopLoginScreen::kEmailSignInLimit);
    QCOMPARE(w.overlay->openDialogs(), 0);
}

void TestDesktopLoginScreen::oneWorkspaceWhateverWins_data()
{
    // The order in which the three ways come back; the first one's user gets the workspace.
    QTest::addColumn<QString>("order");  // r: restore, d: deep link, m: manual (e-mail) sign-in answer
    // When held, the manual sign-in answers first but stays in its registration until the other
    // two have landed.
    QTest::addColumn<bool>("holdRegistration");
    QTest::newRow("restore, deep link, manual") << "rdm" << false;
    QTest::newRow("deep link, manual, restore") << "dmr" << false;
    QTest::newRow("manual, restore, deep link") << "mrd" << false;
    QTest::newRow("manual registering while restore and deep link land") << "mrd" << true;
    QTest::newRow("manual registering, deep link first") << "mdr" << true;
}

void TestDesktopLoginScreen::oneWorkspaceWhateverWins()
{
    QFETCH(QString, order);
    QFETCH(bool, holdRegistration);
    LoginWindow &w = open();
    m_fake->holdRegistration = holdRegistration;
    // Started before the loop for each order, so the form is busy and the held call exists when m
    // comes up.
    startEmailSignIn();
    const QString restoredEmail = QStringLiteral("restored@velmora.example");
    const QString linkedEmail = QStringLiteral("linked@velmora.example");
    const QString manualEmail = QStringLiteral("manual@velmora.example");
    for (const QChar way : order) {
        if (way == u'r')
            m_fake->restores.front()->succeed(FakeLoginServices::user("r", restoredEmail));
        else if (way == u'd')
            m_fake->deepLinkUser(FakeLoginServices::user("d", linkedEmail));
        else
            m_fake->emailSignIns.front()->succeed(FakeLoginServices::answerWith(FakeLoginServices::user("m", manualEmail)));
        FakeLoginServices::settle();
        // Checked after each arrival, so a second workspace that appears for a moment is caught
        // too.
        QVERIFY(w.workspaces().size() <= 1);
    }
    // Released when a workspace is already open, so the manual sign-in has to notice this after
    // its registration and not just before it.
    if (holdRegistration)
        for (const auto &registration : m_fake->registrations)
            registration->succeed(true);
    FakeLoginServices::settle();

    // A held registration loses the race to whatever comes second: mrd gives the restored user and
    // mdr the linked one, while mrd without holding gives the manual user.
    const QChar first = holdRegistration ? order.at(1) : order.at(0);
    const QString expected = first == u'r' ? restoredEmail : first == u'd' ? linkedEmail : manualEmail;
    QCOMPARE(w.workspaceEmails(), QStringList{expected});
    QVERIFY(!w.login->isBusy());
    QCOMPARE(w.overlay->openDialogs(), 0);
}

void TestDesktopLoginScreen::loginUsableAgainWhenWorkspaceCloses()
{
    LoginWindow &w = open();
    w.form()->emailField()->setText(QStringLiteral("demo@velmora.example"));
    w.form()->passwordField()->setText(QStringLiteral("velmora1234"));
    m_fake->restores.front()->succeed(FakeLoginServices::user("u1", "demo@velmora.example"));
    QCOMPARE(w.workspaces().size(), 1);
    // The password is not left in the form under the workspace; the e-mail stays for the next sign-in.
    QCOMPARE(w.form()->passwordField()->text(), QString());
    QCOMPARE(w.form()->emailField()->text(), QStringLiteral("demo@velmora.example"));
    // A later deep link finds it open and is dropped.
    m_fake->deepLinkUser(FakeLoginServices::user("u2", "other@velmora.example"));
    QCOMPARE(w.workspaceEmails(), QStringList{QStringLiteral("demo@velmora.example")});

    // Closes the workspace as the navigator does it, which must also free the place for a new one.
    w.navigator->remove(w.workspaces().front());
    QCOMPARE(w.navigator->top(), w.login);
    QVERIFY(mouse_click::click(w.form()->googleButton()));
    // Shows that the rule of one workspace covers those open now: a third user gets in once the
    // first has gone.
    m_fake->browserSignIns.front()->succeed(FakeLoginServices::user("u3", "google.demo@velmora.example"));
    QCOMPARE(w.workspaceEmails(), QStringList{QStringLiteral("google.demo@velmora.example")});
}

// --- Form details ------------------------------------------------------------------------------------------

void TestDesktopLoginScreen::typingReachesTheFormThroughTheCanvas()
{
    LoginWindow &w = open();
    // Keys are passed on to the embedded form by focus, which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(&w.page));
    DesignCanvas *canvas = w.login->canvas();
    // Mouse and keys go to the canvas's viewport, as real input does, and have to find their way
    // to the embedded fields. Sending them to the line edits would skip the part under test.
    QWidget *viewport = canvas->viewport();
    // Takes the widget's centre to the canvas content, uses that as the scene position and maps it
    // to the viewport, so the click also lands when the canvas scales its content.
    const auto centreOf = [canvas](QWidget *widget) {
        return canvas->mapFromScene(QPointF(widget->mapTo(canvas->content(), widget->rect().center())));
    };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(w.form()->emailField()));
    QTest::keyClicks(viewport, QStringLiteral("demo@velmora.example"));
    QCOMPARE(w.form()->emailField()->text(), QStringLiteral("demo@velmora.example"));
    QTest::keyClick(viewport, Qt::Key_Return);  // the e-mail field's Enter moves on to the password
    QTest::keyClicks(viewport, QStringLiteral("velmora1234"));
    QCOMPARE(w.form()->passwordField()->text(), QStringLiteral("velmora1234"));
    // Enter in the e-mail field has moved the focus but must not have signed in.
    QVERIFY(m_fake->emailSignIns.empty());
    QTest::keyClick(viewport, Qt::Key_Return);
    QCOMPARE(m_fake->emailSignIns.size(), size_t(1));
    // Busy: Enter and a click on the button do nothing more.
    QTest::keyClick(viewport, Qt::Key_Return);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(w.form()->signInButton()));
    QCOMPARE(m_fake->emailSignIns.size(), size_t(1));
}

void TestDesktopLoginScreen::hangulWarningOnPasswordFieldOnly()
{
    LoginWindow &w = open();
    DesktopTextField *email = w.form()->emailField();
    DesktopTextField *password = w.form()->passwordField();
    QVERIFY(password->isPassword());
    QVERIFY(!email->isPassword());
    // The event carries Hangul text and no known key, and both fields get the same one, so the
    // difference in the outcome comes from the field.
    for (DesktopTextField *field : {email, password})
        QTest::sendKeyEvent(QTest::Click, field->lineEdit(), Qt::Key_unknown, t("ㅎ"), Qt::NoModifier);
    QVERIFY(password->hasHangulWarning());
    QVERIFY(!email->hasHangulWarning());
    // The form setting a text (as the dialogs do) leaves the warning to the typing.
    password->lineEdit()->clear();
    // One Latin letter is enough to take the warning back.
    QTest::sendKeyEvent(QTest::Click, password->lineEdit(), Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);
    QVERIFY(!password->hasHangulWarning());
    password->setText(t("한글"));
    QVERIFY(!password->hasHangulWarning());
    // Never a block on signing in.
    w.form()->emailField()->setText(QStringLiteral("demo@velmora.example"));
    w.pressEnterInPassword();
    QCOMPARE(m_fake->emailArguments.size(), 1);
    // The warning is advice: Hangul in the password reaches the service unchanged.
    QCOMPARE(m_fake->emailArguments.front().second, t("한글"));
}

void TestDesktopLoginScreen::linksOpenTheirDialogs_data()
{
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("answers");
    QTest::newRow("sign-up returns an address") << false << true;
    QTest::newRow("sign-up closed without one") << false << false;
    QTest::newRow("reset returns an address") << true << true;
    QTest::newRow("reset closed without one") << true << false;
}

void TestDesktopLoginScreen::linksOpenTheirDialogs()
{
    QFETCH(bool, reset);
    QFETCH(bool, answers);
    LoginWindow &w = open();
    LoginTextAction *link = reset ? w.form()->passwordResetLink() : w.form()->signupLink();
    QVERIFY(!link->isEnabled());  // no dialog yet

    // Borrows the fake's held call for the dialog's answer, so the dialog stays open until the
    // test closes it.
    auto call = std::make_shared<FakeLoginServices::Call<std::optional<QString>>>();
    QString given;
    QWidget *context = nullptr;
    // Notes its arguments before it waits, so they can be checked while the dialog is still open.
    // An answer already given is returned without waiting, because its signal has passed and would
    // not come again.
    const DesktopLoginScreen::EmailDialog dialog = [&, call](QWidget *c, QString email) -> QCoro::Task<std::optional<QString>> {
        context = c;
        given = email;
        if (!call->answered)
            co_await qCoro(&call->signal, &FakeCallSignal::answered);
        co_return *call->value;
    };
    if (reset)
        w.login->setPasswordResetDialog(dialog);
    else
        w.login->setSignupDialog(dialog);
    QVERIFY(link->isEnabled());
    w.form()->emailField()->setText(QStringLiteral("  typed@velmora.example "));
    QVERIFY(mouse_click::click(link));
    QCOMPARE(context, w.login);
    // The dialog gets the trimmed address, while the field keeps its spaces until an answer
    // replaces them.
    QCOMPARE(given, QStringLiteral("typed@velmora.example"));
    // No address means the dialog was closed without a result, and then the field must keep
    // exactly what was typed.
    call->succeed(answers ? std::optional<QString>(QStringLiteral("new@velmora.example")) : std::nullopt);
    QCOMPARE(w.form()->emailField()->text(),
             answers ? QStringLiteral("new@velmora.example") : QStringLiteral("  typed@velmora.example "));
    // A finished reset asks the user to sign in with the new password. A sign-up hands over its
    // address without a further message, and so does a dialog closed early.
    if (reset && answers) {
        QCOMPARE(w.dialogTitle(), t("비밀번호 변경 완료"));
        QCOMPARE(w.dialogText(), t("새 비밀번호로 로그인해주세요."));
    } else {
        QCOMPARE(w.overlay->openDialogs(), 0);
    }
}

QTEST_MAIN(TestDesktopLoginScreen)
#include "TestDesktopLoginScreen.moc"
