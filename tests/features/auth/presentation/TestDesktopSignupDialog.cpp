/*
 * Drives a sign-up dialog the way a user does, with key events, mouse clicks and a clock that
 * moves only on command, and checks what it shows, what it sends and what its task returns. Most
 * tests script a local HTTP server through useServer() and then call open(), which starts the
 * dialog's task and hands back the dialog while the task still runs. The task's end lands in
 * m_result: an address when the flow was finished, nothing when the dialog was closed. The last
 * test swaps the scripted server for a launched development backend. Clock, auth service and
 * session store are process-wide, so init() and cleanup() install and remove the test's doubles in
 * a fixed order.
 */
#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "FakeHttpServer.h"
#include "MouseClick.h"
#include "RunTask.h"
#include "TestTokens.h"
#include "WatchedNetwork.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "features/auth/presentation/DesktopSignupDialog.h"
#include "services/DesktopAuthService.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "theme/Tokens.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr char kCheckPath[] = "/rest/v1/rpc/check_email_registered";
constexpr char kSignupPath[] = "/auth/v1/signup";

// The app's window as far as dialogs see it: a page with the overlay host over it.
struct DialogWindow
{
    // Declared before the overlay pointer, because the constructor hands its address to the host.
    // Nothing here deletes the host explicitly.
    QWidget page;
    OverlayHost *overlay = nullptr;
    DialogWindow()
    {
        page.resize(900, 960);
        overlay = new OverlayHost(&page);
        page.show();
    }
};

// Typed as a keyboard delivers it, one key event per character (QTest::keyClicks takes Latin-1 only).
void type(DesktopTextField *field, const QString &text)
{
    // The events go straight to the line edit, so the field needs no focus. With Key_unknown only
    // the text carries the character. The loop steps through UTF-16 units, which suits Hangul
    // syllables; a character outside the basic plane would arrive as two events.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A body that is not JSON falls back to an empty value, so that a malformed request shows up as a
// wrong address in a comparison instead of reading an empty optional.
QString emailOf(const FakeHttpServer::Request &request)
{
    return json::textAt(json::parse(request.body).value_or(json::Json()), "p_email");
}

// Keeps the server's order and keeps duplicates. Comparing the result with a one-element list
// therefore proves both which address was checked and that it was checked once.
QStringList checkedAddresses(const FakeHttpServer &server)
{
    QStringList out;
    for (const auto &request : server.requests())
        if (request.path() == kCheckPath)
            out << emailOf(request);
    return out;
}

QByteArray registered(bool exists)
{
    return exists ? R"({"exists":true})" : R"({"exists":false})";
}

// Holds a user but no tokens: the answer of a backend that waits for the address to be confirmed.
// autoConfirmedSignUpKeepsAppSession() answers with tokens instead.
QByteArray createdUser(const QString &email)
{
    return json::dump(json::Json{{"id", "new-user"}, {"aud", "authenticated"}, {"email", json::str(email)}});
}

} // namespace

// The sign-up dialog over a page, against a scripted backend (rules, timing, late answers) and the devbackend.
class TestDesktopSignupDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row, not just each test function, so rows
    // share no server, window or client.
    void init();
    void cleanup();

    // Qt Test finds a test's rows by name: a function X takes them from X_data. Rename both
    // together, or QFETCH finds no data.
    void emailPattern_data();
    void emailPattern();
    void submitRules_data();
    void submitRules();
    void passwordLine_data();
    void passwordLine();
    void openingTakesOnlyUsableAddress_data();
    void openingTakesOnlyUsableAddress();
    void checkRunsOncePerPause();
    void lateCheckForChangedAddressIsDropped_data();
    void lateCheckForChangedAddressIsDropped();
    void closingStopsPendingCheck();
    void closingDropsRunningSignUp();
    void agreementLinkOpensTextOnly();
    void autoConfirmedSignUpKeepsAppSession();
    void signUpAndResendAgainstDevbackend();

private:
    // Needs a client in the auth service first, so call useServer() or set m_client before it.
    DesktopSignupDialog *open(const QString &initialEmail = {});
    void useServer(FakeHttpServer::Handler handler);

    // Stands still unless a test calls advance(), which makes the 500 ms pause exact however slow
    // the machine is. Network answers still take real time, hence the QTRY_ waits beside it.
    ManualClock m_clock;
    // Its keychain map is where the tests look for the saved session.
    std::unique_ptr<FakeHost> m_host;
    // Stays null in the devbackend test, which has no scripted server to ask for requests.
    std::unique_ptr<FakeHttpServer> m_server;
    WatchedNetwork m_network;  // the clients' network, outliving each of them
    // The auth service gets only a raw pointer to this client, so it has to be withdrawn from
    // there before it is destroyed.
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<DialogWindow> m_window;
    // Two levels of optional: the outer one is filled when the task has returned a value, the
    // inner one holds the address, or nothing if the dialog was closed. Check done before looking
    // inside.
    std::shared_ptr<TaskOutcome<std::optional<QString>>> m_result;
};

// The clock comes first so that host and window are built under the manual time. No server is made
// here, since each test scripts its own.
void TestDesktopSignupDialog::init()
{
    Clock::setInstance(&m_clock);
    m_host = std::make_unique<FakeHost>();
    m_window = std::make_unique<DialogWindow>();
}

void TestDesktopSignupDialog::cleanup()
{
    // The dialog goes before the client and server it talks to. The order of the steps below
    // matters in the same way: users of an object are taken down before the object.
    m_window.reset();
    positive_wait::drainPostedEvents();  // the dialog's deferred deletion
    // The service must let go of the client before the next line destroys it.
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    m_server.reset();
    m_host.reset();
    m_result.reset();
    // Last, because the steps above may still ask for the time.
    Clock::setInstance(nullptr);
}

void TestDesktopSignupDialog::useServer(FakeHttpServer::Handler handler)
{
    // The server has to exist before the client, which is built from its base URL. The client also
    // gets m_network, whose count of ended requests lets a test wait for an answer that changes
    // nothing visible.
    m_server = std::make_unique<FakeHttpServer>(std::move(handler));
    m_client = std::make_unique<BackendClient>(m_server->baseUrl(), Settings::current().anonKey, &m_network);
    DesktopAuthService::setClientForTesting(m_client.get());
}

DesktopSignupDialog *TestDesktopSignupDialog::open(const QString &initialEmail)
{
    // The task is started, not awaited: it ends only when the dialog does. The next line relies on
    // the dialog being on the overlay as soon as startTask() returns; if something else or nothing
    // is on top, the cast gives null.
    m_result = startTask(showDesktopSignupDialog(&m_window->page, initialEmail));
    return qobject_cast<DesktopSignupDialog *>(m_window->overlay->topDialog());
}

void TestDesktopSignupDialog::emailPattern_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    // The two valid rows cover the punctuation the mailbox may hold: dot, plus, percent and
    // hyphen. Each later row breaks the pattern in one way, so a failure points at one rule.
    QTest::newRow("plain address") << "minji.kim+ai@velmora.example" << true;
    QTest::newRow("percent and hyphen") << "a%b-c@mail-host.co.kr" << true;
    QTest::newRow("Hangul domain") << "user@도메인.com" << false;
    QTest::newRow("Hangul mailbox") << "사용자@velmora.example" << false;
    // Fails on length alone: the top-level domain needs at least two letters, as in the .kr of the
    // row above.
    QTest::newRow("one-letter top-level domain") << "user@site.c" << false;
    // Long enough at three characters, but the zero is not a letter.
    QTest::newRow("digits in top-level domain") << "user@site.c0m" << false;
    QTest::newRow("no @") << "velmora.example" << false;
    QTest::newRow("two @") << "a@b@velmora.example" << false;
    QTest::newRow("blank inside") << "min ji@velmora.example" << false;
}

void TestDesktopSignupDialog::emailPattern()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(DesktopSignupDialog::isAsciiEmailWithLetterTld(address), valid);
}

void TestDesktopSignupDialog::submitRules_data()
{
    // One row is one complete pass through the form. The last three columns are the outcome:
    // whether the button can be pressed, the error text, and the step reached, where 2 means the
    // account was created.
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("ticks");       // T terms, P privacy, M marketing
    QTest::addColumn<bool>("taken");          // the registration check answers "registered"
    QTest::addColumn<QByteArray>("answer");   // the sign-up's answer: created, exists, reset
    QTest::addColumn<bool>("enabled");        // "가입하기" can be pressed
    QTest::addColumn<QString>("error");       // the error box afterwards; empty: none
    QTest::addColumn<int>("step");

    // Four letters, three digits and one special character make exactly eight, so this password
    // sits on the lower limit.
    const QString ok = QStringLiteral("abcd123!");
    const QString mail = QStringLiteral("new@velmora.example");
    // An empty error with step 1 means nothing happened at all, as opposed to a refused submit,
    // which leaves a text in the error box.
    QTest::newRow("nothing ticked: disabled, Enter does nothing")
        << mail << ok << ok << "" << false << QByteArray("created") << false << "" << 1;
    QTest::newRow("terms alone: disabled") << mail << ok << ok << "T" << false << QByteArray("created") << false << "" << 1;
    QTest::newRow("marketing alone does not enable")
        << mail << ok << ok << "M" << false << QByteArray("created") << false << "" << 1;
    QTest::newRow("Hangul domain refused before any call")
        << "user@도메인.com" << ok << ok << "TP" << false << QByteArray("created") << true
        << "올바른 이메일 주소를 입력해주세요." << 1;
    // Two things are wrong at once, the one-letter top-level domain and the confirmation. Only the
    // address error is expected, which pins the order of the checks.
    QTest::newRow("address checked first, mismatch second")
        << "user@site.c" << ok << "other" << "TP" << false << QByteArray("created") << true
        << "올바른 이메일 주소를 입력해주세요." << 1;
    // The sign-up would answer "created" here, so only the earlier registration check can produce
    // this error.
    QTest::newRow("registered address stops the submit")
        << mail << ok << ok << "TP" << true << QByteArray("created") << true << "이미 가입된 이메일입니다." << 1;
    // Eight characters with digits and a special one, so the missing letter is the only reason for
    // the refusal.
    QTest::newRow("no ASCII letter") << mail << "1234567!" << "1234567!" << "TP" << false << QByteArray("created")
                                     << true << "비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다." << 1;
    // Nine characters with digits and an exclamation mark: it would pass if Hangul counted as
    // letters.
    QTest::newRow("Hangul letters are not letters")
        << mail << "한글비번1234!" << "한글비번1234!" << "TP" << false << QByteArray("created") << true
        << "비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다." << 1;
    QTest::newRow("hyphen is not special") << mail << "abcd123-" << "abcd123-" << "TP" << false << QByteArray("created")
                                           << true << "비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다." << 1;
    QTest::newRow("underscore is not special")
        << mail << "abcd123_" << "abcd123_" << "TP" << false << QByteArray("created") << true
        << "비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다." << 1;
    // Three letters, three digits and one special character: each kind is present and only the
    // length, 7 instead of 8, fails.
    QTest::newRow("seven characters") << mail << "abc123!" << "abc123!" << "TP" << false << QByteArray("created") << true
                                      << "비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다." << 1;
    // Both entries satisfy the password rule and differ in the last character only.
    QTest::newRow("confirmation differs") << mail << ok << "abcd123?" << "TP" << false << QByteArray("created") << true
                                          << "비밀번호가 일치하지 않습니다." << 1;
    // Blanks are treated differently by field: those around the address are cut before sending,
    // while the one after the password belongs to it and is sent.
    QTest::newRow("created, marketing ticked")
        << "  new@velmora.example " << "abcd123! " << "abcd123! " << "TPM" << false << QByteArray("created") << true
        << "" << 2;
    QTest::newRow("created without marketing") << mail << ok << ok << "TP" << false << QByteArray("created") << true << ""
                                               << 2;
    // The registration check says "free" and the sign-up itself then refuses, as when the address
    // is taken between the two calls. The user sees the same text as for a failed check.
    QTest::newRow("backend says registered") << mail << ok << ok << "TP" << false << QByteArray("exists") << true
                                             << "이미 가입된 이메일입니다." << 1;
    QTest::newRow("network failure") << mail << ok << ok << "TP" << false << QByteArray("reset") << true
                                     << "가입 처리 중 오류가 발생했습니다." << 1;
}

void TestDesktopSignupDialog::submitRules()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, ticks);
    QFETCH(bool, taken);
    QFETCH(QByteArray, answer);
    QFETCH(bool, enabled);
    QFETCH(QString, error);
    QFETCH(int, step);

    // Requests other than the check get the row's sign-up answer, with "created" as the
    // fallthrough.
    useServer([&](const FakeHttpServer::Request &request) {
        if (request.path() == kCheckPath)
            return FakeHttpServer::json(200, registered(taken));
        if (answer == "exists")
            return FakeHttpServer::json(422, R"({"code":422,"error_code":"user_already_exists","msg":"User already registered"})");
        if (answer == "reset")
            return FakeHttpServer::Response{FakeHttpServer::Action::Reset, 0, {}, {}, {}};
        return FakeHttpServer::json(200, createdUser(email.trimmed()));
    });
    DesktopSignupDialog *dialog = open();
    QVERIFY(dialog);
    dialog->emailField()->setText(email);
    // Ends the pause after the change, so the check for a well-formed address starts here.
    m_clock.advance(500ms);
    // Waits for the check's answer so that the submit below already knows whether the address is
    // taken. For an address that is not well formed no check starts and this passes at once.
    QTRY_VERIFY(!dialog->isCheckingEmail());
    type(dialog->passwordField(), password);
    type(dialog->confirmField(), confirm);
    if (ticks.contains(QLatin1Char('T')))
        QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Terms)));
    if (ticks.contains(QLatin1Char('P')))
        QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Privacy)));
    if (ticks.contains(QLatin1Char('M')))
        QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Marketing)));

    // Only the two required agreements decide this: T or M alone leaves the button disabled, while
    // TP enables it even with a bad address or password, which are judged on submit.
    QCOMPARE(dialog->primaryButton()->isEnabled(), enabled);
    // Clicking a disabled button would prove little, so the disabled rows press Enter in the last
    // field, the other way to submit, and expect that it is held back too.
    if (enabled)
        QVERIFY(mouse_click::click(dialog->primaryButton()));
    else
        QTest::keyClick(dialog->confirmField()->lineEdit(), Qt::Key_Return);
    // The sign-up has ended (or, refused on the spot, never began: it would be loading now).
    QTRY_VERIFY(!dialog->isLoading());

    QCOMPARE(dialog->error().value_or(QString()), error);
    QCOMPARE(dialog->step(), step);
    // Works out whether a sign-up request must have reached the server. Without an error it was
    // sent exactly when the button was enabled. With an error, the rows refused by the form all
    // keep the answer "created" and so give false, while "exists" and "reset" errors can only come
    // from a sent request and give true.
    const bool sent = error.isEmpty() ? enabled : answer != "created";
    // The network layer sends a request once more after a reset connection.
    QCOMPARE(std::min(m_server->count(kSignupPath), 1), sent ? 1 : 0);
    // Whatever happened, nothing the user typed is lost.
    QCOMPARE(dialog->emailField()->text(), step == 2 ? email.trimmed() : email);
    // Compared untrimmed: for the row with a trailing blank the field must still hold all nine
    // characters.
    QCOMPARE(dialog->passwordField()->text(), password);
    QCOMPARE(dialog->confirmField()->text(), confirm);
    if (step == 2) {
        // Takes the last request as the sign-up. This holds because createdUser() carries no
        // session, so there is no sign-in to end afterwards; an answer with tokens would be
        // followed by a logout request.
        const json::Json body = json::parse(m_server->requests().constLast().body).value_or(json::Json());
        QCOMPARE(json::textAt(body, "email"), email.trimmed());
        QCOMPARE(json::textAt(body, "password"), password);  // sent as typed, blanks included
        QCOMPARE(json::flagAt(json::at(body, "data"), "marketing_opt_in"), ticks.contains(QLatin1Char('M')));
        QVERIFY(dialog->sentDescription()->text().startsWith(email.trimmed() + QStringLiteral(" 으로 인증 메일을")));
    }
}

void TestDesktopSignupDialog::passwordLine_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    // The theme colour travels through the table as an int and is cast back in the test.
    QTest::addColumn<int>("color");
    const QString rule = QStringLiteral("영문·숫자·특수문자 포함 8자 이상");
    // An empty field shows the same rule text as a bad password; only the colour tells "not
    // started" from "wrong".
    QTest::newRow("empty: grey rule") << "" << rule << int(theme::Color::Hint);
    QTest::newRow("letters, digit, exclamation: green") << "abcdef1!" << "✓ 사용 가능한 비밀번호입니다."
                                                        << int(theme::Color::Success);
    // The double quote stands for the less obvious members of the special characters.
    QTest::newRow("every listed special counts") << "abcdef1\"" << "✓ 사용 가능한 비밀번호입니다."
                                                 << int(theme::Color::Success);
    QTest::newRow("no letter: red") << "1234567!" << rule << int(theme::Color::FieldError);
    // Differs from the green rows in its last character alone, so the tilde is what turns it red.
    QTest::newRow("tilde is not special: red") << "abcdef1~" << rule << int(theme::Color::FieldError);
}

void TestDesktopSignupDialog::passwordLine()
{
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(int, color);
    // The address stays empty in this test, so the answer's content does not matter.
    useServer([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, "{}"); });
    DesktopSignupDialog *dialog = open();
    type(dialog->passwordField(), password);
    QCOMPARE(dialog->passwordLine()->text(), text);
    QCOMPARE(dialog->passwordLine()->palette().color(QPalette::WindowText), theme::color(theme::Color(color)));
}

void TestDesktopSignupDialog::openingTakesOnlyUsableAddress_data()
{
    // "field" is what the e-mail field must show after opening; an empty one means the given text
    // was not taken over.
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("field");
    QTest::newRow("blanks around a usable address") << "  minji@velmora.example  " << "minji@velmora.example";
    QTest::newRow("text without @") << "minji" << "";
    QTest::newRow("Hangul domain") << "minji@벨모라.kr" << "";
}

void TestDesktopSignupDialog::openingTakesOnlyUsableAddress()
{
    QFETCH(QString, initial);
    QFETCH(QString, field);
    useServer([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, registered(false)); });
    DesktopSignupDialog *dialog = open(initial);
    QCOMPARE(dialog->emailField()->text(), field);
    // An address given on opening starts the same pause as a typed one. 499 ms plus the 1 ms below
    // hit the 500 ms limit exactly, so a shorter or longer pause fails on one side.
    m_clock.advance(499ms);
    QVERIFY(!dialog->isCheckingEmail());
    m_clock.advance(1ms);
    // Read right after advance(), while the check is still waiting for its answer; a later look
    // could miss the running state.
    QCOMPARE(dialog->isCheckingEmail(), !field.isEmpty());
    if (!field.isEmpty())
        QCOMPARE(dialog->emailLine()->text(), QStringLiteral("이메일 확인 중..."));
    // A check starts when its timer fires: one that did not start now never will.
    QTRY_VERIFY(!dialog->isCheckingEmail());
    // Also shows that the trimmed address, not the text given to open(), was sent.
    QCOMPARE(checkedAddresses(*m_server), field.isEmpty() ? QStringList() : QStringList{field});
    QCOMPARE(dialog->emailLine()->text(), field.isEmpty() ? QString() : QStringLiteral("✓ 사용 가능한 이메일입니다."));
}

void TestDesktopSignupDialog::checkRunsOncePerPause()
{
    useServer([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, registered(true)); });
    DesktopSignupDialog *dialog = open();
    // Already a well-formed address, since .ex has two letters. It would be checked by itself if
    // the pause were not restarted by the characters that follow.
    dialog->emailField()->setText(QStringLiteral("minji@velmora.ex"));
    // Five more characters, 100 ms apart: each one moves the check on.
    for (const QChar c : QStringLiteral("ample")) {
        // Time moves before each character, so the last one falls at 500 ms, the moment a pause
        // counted from setText() would have ended. The restarted pause ends at 1000 ms: 499 ms
        // below take the clock to 999 and one more fires the check.
        m_clock.advance(100ms);
        type(dialog->emailField(), QString(c));
    }
    m_clock.advance(499ms);
    QVERIFY(!dialog->isCheckingEmail());  // a check starts inside advance() when its pause is over
    QVERIFY(checkedAddresses(*m_server).isEmpty());
    m_clock.advance(1ms);
    QTRY_COMPARE(dialog->emailStatus(), DesktopSignupDialog::EmailStatus::Taken);
    QCOMPARE(checkedAddresses(*m_server), QStringList{QStringLiteral("minji@velmora.example")});
    QCOMPARE(dialog->emailLine()->text(), QStringLiteral("이미 가입된 이메일입니다."));
    QCOMPARE(dialog->emailLine()->palette().color(QPalette::WindowText), theme::color(theme::Color::FieldError));

    // A change clears the line at once; an address that is not well formed is never checked.
    type(dialog->emailField(), QStringLiteral("@"));
    QCOMPARE(dialog->emailLine()->text(), QString());
    // Four times the pause, so a check that was wrongly scheduled would have fired by now.
    m_clock.advance(2s);
    QVERIFY(!dialog->isCheckingEmail());
    QCOMPARE(checkedAddresses(*m_server).size(), 1);
}

void TestDesktopSignupDialog::lateCheckForChangedAddressIsDropped_data()
{
    // "line" is the expected status text and also tells the test whether a second check runs: an
    // empty line means the new text is not checked.
    QTest::addColumn<QString>("changedTo");
    QTest::addColumn<QString>("line");
    QTest::newRow("another address, checked meanwhile") << "hana@velmora.example" << "✓ 사용 가능한 이메일입니다.";
    QTest::newRow("a text that is not an address") << "hana" << "";
}

void TestDesktopSignupDialog::lateCheckForChangedAddressIsDropped()
{
    QFETCH(QString, changedTo);
    QFETCH(QString, line);
    // The first address's check hangs and would say "registered"; every later check says "free".
    useServer([](const FakeHttpServer::Request &request) {
        if (emailOf(request) == QLatin1String("minji@velmora.example"))
            return FakeHttpServer::Response{FakeHttpServer::Action::Hang, 0, {}, {}, {}};
        return FakeHttpServer::json(200, registered(false));
    });
    // The tests count ended requests from a starting value instead of assuming zero.
    const int endedBefore = m_network.endedCount();
    DesktopSignupDialog *dialog = open(QStringLiteral("minji@velmora.example"));
    m_clock.advance(500ms);
    // The first check must have reached the server before the address changes; otherwise there
    // would be no hung request to release later.
    QTRY_COMPARE(checkedAddresses(*m_server).size(), 1);
    dialog->emailField()->setText(changedTo);
    m_clock.advance(500ms);
    // Another address is checked (and answered) before the first answer comes; a text that is none is not.
    const bool checksAgain = !line.isEmpty();
    if (checksAgain)
        QVERIFY(m_network.waitUntilEnded(endedBefore + 1));
    // Taken before the release, so the wait below is for the late answer and not for one that had
    // already ended. With a second check the count goes from endedBefore + 1 to endedBefore + 2,
    // without one from endedBefore to endedBefore + 1.
    const int ended = m_network.endedCount();
    m_server->releaseHung(FakeHttpServer::json(200, registered(true)));
    QVERIFY(m_network.waitUntilEnded(ended + 1));  // the late "registered" has arrived and been judged
    QVERIFY(!dialog->isCheckingEmail());

    QCOMPARE(dialog->emailLine()->text(), line);
    // Asked separately from the text, because the late "registered" must not reach the state that
    // a submit depends on either.
    QVERIFY(dialog->emailStatus() != DesktopSignupDialog::EmailStatus::Taken);
}

void TestDesktopSignupDialog::closingStopsPendingCheck()
{
    useServer([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, registered(false)); });
    DesktopSignupDialog *dialog = open(QStringLiteral("minji@velmora.example"));
    // Inside the 500 ms pause, with 200 ms left, so the timer is running when the dialog closes.
    m_clock.advance(300ms);
    QVERIFY(mouse_click::click(dialog->closeButton()));
    QTRY_VERIFY(m_result->done);
    // Closed by the user, so the task returns without an address.
    QVERIFY(!m_result->value->has_value());
    m_clock.advance(1s);
    // Nothing is left to fire: the pause's timer went with the dialog, and a check sent would hold its limit here.
    QCOMPARE(m_clock.pendingTimers(), 0);
    QVERIFY(checkedAddresses(*m_server).isEmpty());
}

void TestDesktopSignupDialog::closingDropsRunningSignUp()
{
    useServer([](const FakeHttpServer::Request &request) {
        if (request.path() == kSignupPath)
            return FakeHttpServer::Response{FakeHttpServer::Action::Hang, 0, {}, {}, {}};
        return FakeHttpServer::json(200, registered(false));
    });
    // A guarded pointer, because closing may delete the dialog while the test still wants to ask
    // about it. The clock is not advanced in this test, so the pause for the address is not over
    // when Enter is pressed.
    QPointer<DesktopSignupDialog> dialog = open(QStringLiteral("minji@velmora.example"));
    type(dialog->passwordField(), QStringLiteral("abcd123!"));
    type(dialog->confirmField(), QStringLiteral("abcd123!"));
    QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Terms)));
    QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Privacy)));
    QTest::keyClick(dialog->confirmField()->lineEdit(), Qt::Key_Return);
    // Looked at straight after the key press: the form has to be locked before any answer can
    // arrive, or the second Enter below could start another sign-up.
    QVERIFY(dialog->isLoading());
    QVERIFY(dialog->isPrimaryBusy());
    QVERIFY(!dialog->primaryButton()->isEnabled());
    // Enter while busy starts nothing further.
    QTest::keyClick(dialog->confirmField()->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(m_server->count(kSignupPath), 1);

    // The close button works while the request runs; its late answer changes nothing.
    QVERIFY(mouse_click::click(dialog->closeButton()));
    // Either already deleted or still waiting for its deferred deletion; both count as closed.
    QVERIFY(dialog.isNull() || !dialog->isOpen());
    // The backend reports success after the close. The result must nevertheless stay empty and the
    // dialog must not move to step 2.
    m_server->releaseHung(FakeHttpServer::json(200, createdUser(QStringLiteral("minji@velmora.example"))));
    QTRY_VERIFY(m_result->done);
    // The sign-up runs on a client of its own, which goes, closing its connection, once the sign-up has taken the
    // late answer and ended.
    QTRY_COMPARE(m_server->openConnections(), 0);
    // Lets the deferred deletion happen before the last look at the dialog.
    positive_wait::drainPostedEvents();
    QVERIFY(!m_result->value->has_value());
    QVERIFY(dialog.isNull() || dialog->step() == 1);
    QCOMPARE(m_server->count(kSignupPath), 1);
}

void TestDesktopSignupDialog::agreementLinkOpensTextOnly()
{
    useServer([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, "{}"); });
    DesktopSignupDialog *dialog = open();
    QAbstractButton *row = dialog->agreementRow(DesktopSignupDialog::Agreement::Privacy);
    QVERIFY(mouse_click::click(dialog->agreementLink(DesktopSignupDialog::Agreement::Privacy)));
    // The sign-up dialog stays open under the legal text. The link sits with its row, so the next
    // check makes sure that opening the text did not tick the agreement.
    QCOMPARE(m_window->overlay->openDialogs(), 2);
    QVERIFY(!row->isChecked());
    // Marketing has no text to open, so its link is null and must not be clicked.
    QVERIFY(!dialog->agreementLink(DesktopSignupDialog::Agreement::Marketing));
    // The top dialog is now the legal text, so the labels searched are not those of the sign-up
    // form.
    const QList<QLabel *> labels = m_window->overlay->topDialog()->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [](QLabel *l) { return l->text() == QStringLiteral("개인정보처리방침"); }));
    // Its "확인" closes only the legal text.
    QVERIFY(mouse_click::click(m_window->overlay->topDialog()->findChild<DesktopPrimaryButton *>()));
    QCOMPARE(m_window->overlay->openDialogs(), 1);
    // The row must still react after the text has been closed; this time the click is on the row
    // and does tick it.
    QVERIFY(mouse_click::click(row));
    QVERIFY(row->isChecked());
}

void TestDesktopSignupDialog::autoConfirmedSignUpKeepsAppSession()
{
    // A backend that confirms addresses at once answers the sign-up with the new account's session, and refuses
    // to end it. The app's own signed-in session must stay current and saved, and the sign-up still succeeds.
    const qint64 now = m_clock.nowMs() / 1000;
    // The two sign-ins carry different refresh tokens, "app-refresh" and "new-account-refresh", so
    // the checks below can tell whose session is current. The time comes from the manual clock, in
    // seconds, the same clock the app reads.
    useServer([now](const FakeHttpServer::Request &request) {
        if (request.path() == "/auth/v1/token")
            return FakeHttpServer::json(200, test_tokens::tokenAnswer(now, QStringLiteral("app-refresh")));
        if (request.path() == kSignupPath)
            return FakeHttpServer::json(200, test_tokens::tokenAnswer(now, QStringLiteral("new-account-refresh"), 3600,
                                                                      QStringLiteral("new-account-session")));
        if (request.path() == "/auth/v1/logout")
            return FakeHttpServer::json(500, R"({"message":"boom"})");
        return FakeHttpServer::json(200, registered(false));
    });
    const auto signedIn = runTask(DesktopAuthService::signInWithEmail(QStringLiteral("minji@velmora.test"),
                                                                      QStringLiteral("velmora1234")));
    QVERIFY(signedIn.value);
    // The session is saved in the background after the sign-in has ended, so the copy below has to
    // wait for the entry to appear.
    QTRY_VERIFY(m_host->keychain.contains(QStringLiteral("supabase_session_json")));
    const QString saved = m_host->keychain.value(QStringLiteral("supabase_session_json"));

    DesktopSignupDialog *dialog = open(QStringLiteral("auto@velmora.example"));
    type(dialog->passwordField(), QStringLiteral("abcd123!"));
    type(dialog->confirmField(), QStringLiteral("abcd123!"));
    QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Terms)));
    QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Privacy)));
    QVERIFY(mouse_click::click(dialog->primaryButton()));
    QTRY_COMPARE(dialog->step(), 2);
    // The new account's sign-in is ended, and whatever was saved meanwhile has been written.
    QTRY_COMPARE(m_server->count("/auth/v1/logout"), 1);
    // Without this wait a wrong save could still be on its way, and the keychain comparison below
    // would pass too early.
    QVERIFY(runTask(SessionStore::instance().flushed()).done);

    QVERIFY(!dialog->error());
    QVERIFY(m_client->currentSession());
    QCOMPARE(m_client->currentSession()->refreshToken, QStringLiteral("app-refresh"));
    // Compares the whole saved text, so a rewrite with any other content is noticed as well.
    QCOMPARE(m_host->keychain.value(QStringLiteral("supabase_session_json")), saved);
    // Only the new account's own sign-in was ended (and that failed): never the app's.
    QCOMPARE(m_server->count("/auth/v1/logout"), 1);
    // The count cannot say whose sign-in was ended; the bearer token of the request can.
    for (const auto &request : m_server->requests())
        if (request.path() == "/auth/v1/logout")
            QVERIFY(request.headers.value("authorization") != "Bearer " + m_client->currentSession()->accessToken.toUtf8());
}

void TestDesktopSignupDialog::signUpAndResendAgainstDevbackend()
{
    // Starts the backend as a real counterpart, so the dialog's requests meet actual account and
    // e-mail handling instead of scripted answers.
    DevBackendLauncher emulator;
    QVERIFY(emulator.started());
    // Set up by hand because useServer() would create a scripted server. Only the base URL differs
    // in kind; this client also does without m_network.
    m_client = std::make_unique<BackendClient>(emulator.baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
    // The app holds a signed-in session; signing a new account up leaves it as it is.
    QVERIFY(runTask(DesktopAuthService::signInWithEmail(QStringLiteral("demo@velmora.example"),
                                                        QStringLiteral("velmora1234")))
                .value);
    // Kept as a copy to compare after the sign-up and again at the end, since the session object
    // itself could be replaced in between.
    const QString appRefresh = m_client->currentSession()->refreshToken;

    // Opens with the address just used to sign in, which the backend therefore knows as
    // registered.
    DesktopSignupDialog *dialog = open(QStringLiteral("demo@velmora.example"));
    m_clock.advance(500ms);
    QTRY_COMPARE(dialog->emailStatus(), DesktopSignupDialog::EmailStatus::Taken);

    // The blanks check the trimming end to end: the description below and the task's result must
    // both show the address without them.
    dialog->emailField()->setText(QStringLiteral(" newcomer@velmora.example "));
    m_clock.advance(500ms);
    QTRY_COMPARE(dialog->emailStatus(), DesktopSignupDialog::EmailStatus::Available);
    type(dialog->passwordField(), QStringLiteral("Newcomer1!"));
    type(dialog->confirmField(), QStringLiteral("Newcomer1!"));
    QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Terms)));
    QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Privacy)));
    QVERIFY(mouse_click::click(dialog->agreementRow(DesktopSignupDialog::Agreement::Marketing)));
    QVERIFY(mouse_click::click(dialog->primaryButton()));
    QTRY_COMPARE(dialog->step(), 2);
    QCOMPARE(dialog->primaryButton()->label(), QStringLiteral("로그인 화면으로"));
    QVERIFY(dialog->sentDescription()->text().startsWith(QStringLiteral("newcomer@velmora.example 으로")));
    QCOMPARE(m_client->currentSession()->refreshToken, appRefresh);

    // Fetches the outbox anew on each call and adds one for each link sent to the new address, so
    // mail for other accounts does not disturb the count.
    const auto links = [&emulator]() {
        int n = 0;
        const json::Json outbox = emulator.outbox();
        for (const json::Json &item : json::at(outbox, "confirmation_links"))
            n += json::textAt(item, "email") == QLatin1String("newcomer@velmora.example");
        return n;
    };
    const json::Json outbox = emulator.outbox();
    QVERIFY(json::textAt(outbox, "last_confirmation_link").contains(QLatin1String("/auth/v1/verify")));

    // Two resends in a row, each after the previous answer, send two more e-mails.
    const int before = links();
    // The sign-up itself has sent one; without it the count of resends would start from a wrong
    // picture.
    QVERIFY(before >= 1);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(mouse_click::click(dialog->resendButton()));
        // Read right after the click, before the answer, to see the busy state. The loop then
        // waits for its end, since a disabled button would swallow the next click.
        QVERIFY(dialog->isResending());
        QCOMPARE(dialog->resendButton()->label(), QStringLiteral("다시 보내는 중..."));
        QVERIFY(!dialog->resendButton()->isEnabled());
        QTRY_VERIFY(!dialog->isResending());
    }
    // Starting from one link, the two resends make three.
    QCOMPARE(links(), before + 2);
    QVERIFY(!dialog->error());

    // A failed resend says so in the second step's error box.
    emulator.controlJson(QStringLiteral("/fault"), {{"path", "/auth/v1/resend"}, {"kind", "status"}, {"status", 500}, {"count", 1}});
    // The fault set above is limited to one request, so it hits this resend and nothing after it.
    QVERIFY(mouse_click::click(dialog->resendButton()));
    QTRY_VERIFY(!dialog->isResending());
    QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("인증 메일을 다시 보내지 못했습니다."));

    // In the second step this button leads back to sign-in: it ends the task with the new address,
    // even though the last resend failed.
    QVERIFY(mouse_click::click(dialog->primaryButton()));
    QTRY_VERIFY(m_result->done);
    QCOMPARE(m_result->value->value_or(QString()), QStringLiteral("newcomer@velmora.example"));
    QCOMPARE(m_client->currentSession()->refreshToken, appRefresh);
}

// Creates the application object that widgets need and runs the slots. The moc output is included
// below the class because a Q_OBJECT class defined in a source file needs its generated code in
// the same file.
QTEST_MAIN(TestDesktopSignupDialog)
#include "TestDesktopSignupDialog.moc"
