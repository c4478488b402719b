/*
 * Drives the password-reset dialog with real clicks, keys and pastes, and checks its steps,
 * messages, focus and the requests it sends. A test first picks a backend with useServer(), whose
 * handler scripts each answer, or useEmulator(), which runs against the devbackend; both install
 * m_client in DesktopAuthService. Only then does it call open() or openAtCodeStep(), which start
 * the dialog's task and keep its outcome in m_result. cleanup() takes all this down in the
 * opposite direction, the window before the client and the client before the server and host.
 */
#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "FakeHttpServer.h"
#include "MouseClick.h"
#include "RunTask.h"
#include "WatchedNetwork.h"
#include "core/Settings.h"
#include "features/auth/presentation/DesktopPasswordResetDialog.h"
#include "services/DesktopAuthService.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

constexpr char kFunctionPath[] = "/functions/v1/password-reset-code";
constexpr char kDemoEmail[] = "demo@velmora.example";

// The page owns the overlay as its child, so the raw pointer is good for as long as the page is.
// The dialog is opened on the page and then found through the overlay.
struct DialogWindow
{
    QWidget page;
    OverlayHost *overlay = nullptr;
    DialogWindow()
    {
        page.resize(900, 900);
        overlay = new OverlayHost(&page);
        page.show();
    }
};

QString actionOf(const FakeHttpServer::Request &request)
{
    // A body that does not parse is treated as an empty JSON value, so a malformed request is not
    // counted under an action.
    return json::textAt(json::parse(request.body).value_or(json::Json()), "action");
}

// Counts what the server has received, not what the dialog has sent. A request just started may
// still be on its way, so tests wait with QTRY_COMPARE for the number to rise.
int callsOf(const FakeHttpServer &server, const char *action)
{
    int n = 0;
    for (const auto &request : server.requests())
        n += request.path() == kFunctionPath && actionOf(request) == QLatin1String(action);
    return n;
}

// The status is 200 for a refusal too: the function reports success or failure in the body.
// Without a message the key is left out altogether.
FakeHttpServer::Response answer(bool success, const char *message = nullptr)
{
    json::Json body = {{"success", success}};
    if (message)
        body["message"] = message;
    return FakeHttpServer::json(200, json::dump(body));
}

// The request stays open until the test calls releaseHung(), which makes the busy states last long
// enough to be inspected.
FakeHttpServer::Response hang()
{
    return FakeHttpServer::Response{FakeHttpServer::Action::Hang, 0, {}, {}, {}};
}

// The six boxes as one text, "_" for an empty box.
QString boxes(const DesktopPasswordResetDialog *dialog)
{
    QString out;
    for (int i = 0; i < DesktopPasswordResetDialog::kCodeLength; ++i)
        out += dialog->codeBox(i)->text().isEmpty() ? QStringLiteral("_") : dialog->codeBox(i)->text();
    return out;
}

// Gives -1 when none of the boxes has the focus.
int focusedBox(const DesktopPasswordResetDialog *dialog)
{
    for (int i = 0; i < DesktopPasswordResetDialog::kCodeLength; ++i)
        if (dialog->codeBox(i)->hasFocus())
            return i;
    return -1;
}

// Typed into whichever widget has the focus, as a keyboard does.
void typeIntoFocus(const QString &text)
{
    // The focus is looked up again for each character, so the text follows the dialog as it moves
    // from box to box. Some widget must have the focus, which is why callers wait for it first.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Unlike typeIntoFocus(), sends every character to the same field, wherever the focus goes
// meanwhile.
void type(QLineEdit *edit, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace

// The password-reset dialog over a page: its rules and code boxes against a scripted hosted function, its three
// steps against the devbackend.
class TestDesktopPasswordResetDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void emailPattern_data();
    void emailPattern();
    void newPasswordRules_data();
    void newPasswordRules();
    void codeBoxes_data();
    void codeBoxes();
    void shortCodeIsNotSent();
    void busyStates();
    void closingDropsRunningRequest();
    void threeStepsAgainstDevbackend();
    void failuresAgainstDevbackend_data();
    void failuresAgainstDevbackend();

private:
    // The returned dialog belongs to the overlay, not to the caller, and may be gone once it is
    // closed.
    DesktopPasswordResetDialog *open(const QString &initialEmail);
    void useServer(FakeHttpServer::Handler handler);
    void useEmulator();
    /// Opens the dialog for the address and sends the code: the dialog on step 2.
    DesktopPasswordResetDialog *openAtCodeStep();

    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<DevBackendLauncher> m_emulator;  // one for the class, reset in init()
    WatchedNetwork m_network;  // the clients' network, outliving each of them
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<DialogWindow> m_window;
    // Outcome of the dialog's task: the address after a finished reset, an empty optional when the
    // dialog was closed.
    std::shared_ptr<TaskOutcome<std::optional<QString>>> m_result;
};

void TestDesktopPasswordResetDialog::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestDesktopPasswordResetDialog::init()
{
    // The devbackend is shared by the whole class, so a changed password or a moved clock must not
    // carry over into the next test.
    QVERIFY(m_emulator->reset());
    m_host = std::make_unique<FakeHost>();
    m_window = std::make_unique<DialogWindow>();
    m_window->page.activateWindow();
    // Widgets report hasFocus() only in an active window, and the tests of the code boxes depend
    // on it.
    QVERIFY(QTest::qWaitForWindowActive(&m_window->page));
}

// The window goes first so that no dialog is left to use the client. The service holds a plain
// pointer to the client, so it is cleared before the client is destroyed.
void TestDesktopPasswordResetDialog::cleanup()
{
    m_window.reset();
    positive_wait::drainPostedEvents();  // the dialog's deferred deletion
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    m_server.reset();
    m_host.reset();
    m_result.reset();
}

void TestDesktopPasswordResetDialog::useServer(FakeHttpServer::Handler handler)
{
    m_server = std::make_unique<FakeHttpServer>(std::move(handler));
    // Built on m_network so that a test can count requests that have ended, as
    // closingDropsRunningRequest() does.
    m_client = std::make_unique<BackendClient>(m_server->baseUrl(), Settings::current().anonKey, &m_network);
    DesktopAuthService::setClientForTesting(m_client.get());
}

void TestDesktopPasswordResetDialog::useEmulator()
{
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
}

DesktopPasswordResetDialog *TestDesktopPasswordResetDialog::open(const QString &initialEmail)
{
    // The task runs until it first has to wait, and by then the dialog must be on the overlay: the
    // next line takes it from there without waiting.
    m_result = startTask(showDesktopPasswordResetDialog(&m_window->page, initialEmail));
    return qobject_cast<DesktopPasswordResetDialog *>(m_window->overlay->topDialog());
}

// Needs a backend that accepts the first request. Returns nullptr if the click or the move to step
// 2 fails, so callers must check the pointer before using it.
DesktopPasswordResetDialog *TestDesktopPasswordResetDialog::openAtCodeStep()
{
    DesktopPasswordResetDialog *dialog = open(QString::fromLatin1(kDemoEmail));
    if (!mouse_click::click(dialog->primaryButton()))
        return nullptr;
    // Waits for the focus as well as the step, because callers go on to type into whatever has the
    // focus.
    if (!QTest::qWaitFor([dialog]() { return dialog->step() == 2 && dialog->codeBox(0)->hasFocus(); }))
        return nullptr;
    return dialog;
}

void TestDesktopPasswordResetDialog::emailPattern_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain address") << "demo@velmora.example" << true;
    QTest::newRow("Hangul domain is taken here") << "사용자@벨모라.한국" << true;
    QTest::newRow("one-letter ending is taken here") << "a@b.c" << true;
    QTest::newRow("no dot after @") << "demo@velmora" << false;
    QTest::newRow("dot right after @") << "demo@.example" << false;
    QTest::newRow("dot at the end") << "demo@velmora." << false;
    QTest::newRow("two @") << "a@b@velmora.example" << false;
    QTest::newRow("blank inside") << "de mo@velmora.example" << false;
    // U+3000 counts as a blank just like the ASCII space in the row above.
    QTest::newRow("ideographic space inside") << QStringLiteral("de\u3000mo@velmora.example") << false;
}

void TestDesktopPasswordResetDialog::emailPattern()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(DesktopPasswordResetDialog::isBlankFreeEmail(address), valid);
}

void TestDesktopPasswordResetDialog::newPasswordRules_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("met");  // the three rows: length, digit, special; 1 met
    // Exactly eight characters, the shortest length accepted; the next row has one digit fewer and
    // loses only the length rule.
    QTest::newRow("eight digits and an exclamation mark") << "1234567!" << "111";
    QTest::newRow("seven characters") << "123456!" << "011";
    // Nine characters with a digit, so the hyphen is the only reason for the third 0.
    QTest::newRow("hyphen is not special") << "abcdefg1-" << "110";
    QTest::newRow("every listed special counts") << "abcdefg1|" << "111";
    QTest::newRow("no digit") << "abcdefgh!" << "101";
    QTest::newRow("empty") << "" << "000";
}

void TestDesktopPasswordResetDialog::newPasswordRules()
{
    QFETCH(QString, password);
    QFETCH(QString, met);
    useServer([](const FakeHttpServer::Request &) { return answer(true); });
    // The dialog stays on step 1: the rules follow the text of the password field, whichever step
    // is showing.
    DesktopPasswordResetDialog *dialog = open(QString());
    dialog->newPasswordField()->setText(password);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(dialog->isRuleMet(i), met.at(i) == QLatin1Char('1'));
    // The password as a whole is valid exactly when all three rows are met.
    QCOMPARE(DesktopPasswordResetDialog::isValidPassword(password), met == QLatin1String("111"));
}

void TestDesktopPasswordResetDialog::codeBoxes_data()
{
    QTest::addColumn<QString>("before");   // the six boxes, "_" empty
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("action");   // type, paste, backspace, repeat (a held key's repeated press)
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("focusAfter");
    QTest::addColumn<int>("verifications");

    QTest::newRow("six digits typed walk the focus and verify") << "______" << 0 << "type" << "482913" << "482913" << 5 << 1;
    QTest::newRow("last digit typed completes the code") << "12345_" << 5 << "type" << "6" << "123456" << 5 << 1;
    QTest::newRow("six-digit paste into the first box") << "______" << 0 << "paste" << "482913" << "482913" << 5 << 1;
    // Pasting starts at the focused box: 4, 8, 2 and 9 fill boxes three to six, and 1 and 3 find
    // no room. With the first two boxes empty the code is incomplete, so nothing is verified.
    QTest::newRow("paste into the third box, first two empty") << "______" << 2 << "paste" << "482913" << "__4829" << 5 << 0;
    // The same four digits land behind 1 and 2, which makes the code 124829 complete and sends it.
    QTest::newRow("paste into the third box, first two filled") << "12____" << 2 << "paste" << "482913" << "124829" << 5 << 1;
    QTest::newRow("blanks and dashes between digits dropped") << "______" << 0 << "paste" << "48 29-13" << "482913" << 5 << 1;
    QTest::newRow("more than six digits: the rest dropped") << "______" << 0 << "paste" << "48291357" << "482913" << 5 << 1;
    QTest::newRow("letters pasted change nothing") << "4_____" << 1 << "paste" << "abc" << "4_____" << 1 << 0;
    // Only the 7 is left after filtering; it goes into the second box and the focus moves on to
    // the third.
    QTest::newRow("letters and blanks around a digit") << "4_____" << 1 << "paste" << "a 7 b" << "47____" << 2 << 0;
    QTest::newRow("a letter typed is not taken") << "4_____" << 1 << "type" << "x" << "4_____" << 1 << 0;
    // The box then holds "48": the 4 stays, the 8 goes to the second box and the focus follows it.
    QTest::newRow("digit typed into a filled box spreads on") << "4_____" << 0 << "type" << "8" << "48____" << 1 << 0;
    // One press does two things: the focus goes from the fourth box to the third, and the 3 there
    // is deleted.
    QTest::newRow("backspace in an empty box empties the one before") << "123___" << 3 << "backspace" << "" << "12____" << 2 << 0;
    // Here the focus stays, since the box had a digit of its own to delete.
    QTest::newRow("backspace in a filled box deletes its digit") << "123___" << 2 << "backspace" << "" << "12____" << 2 << 0;
    QTest::newRow("backspace in the empty first box does nothing") << "______" << 0 << "backspace" << "" << "______" << 0 << 0;
    // The same start as the backspace row above, but a repeated press changes neither digits nor
    // focus, so holding the key does not wipe the whole code.
    QTest::newRow("a held key's repeats do not walk back") << "123___" << 3 << "repeat" << "" << "123___" << 3 << 0;
}

void TestDesktopPasswordResetDialog::codeBoxes()
{
    QFETCH(QString, before);
    QFETCH(int, focus);
    QFETCH(QString, action);
    QFETCH(QString, input);
    QFETCH(QString, after);
    QFETCH(int, focusAfter);
    QFETCH(int, verifications);

    // Every verification is refused, so the dialog stays on step 2 and its boxes can still be read
    // afterwards. Other actions succeed, which lets openAtCodeStep() get there.
    useServer([](const FakeHttpServer::Request &request) {
        if (actionOf(request) == QLatin1String("verify"))
            return answer(false, "인증번호가 올바르지 않습니다.");
        return answer(true);
    });
    DesktopPasswordResetDialog *dialog = openAtCodeStep();
    QVERIFY(dialog);
    // No starting row has all six boxes filled, so setting it up does not complete a code and the
    // count of verifications belongs to the action alone.
    for (int i = 0; i < DesktopPasswordResetDialog::kCodeLength; ++i)
        dialog->codeBox(i)->setText(before.at(i) == QLatin1Char('_') ? QString() : QString(before.at(i)));
    dialog->codeBox(focus)->setFocus();
    QTRY_VERIFY(dialog->codeBox(focus)->hasFocus());

    QLineEdit *box = dialog->codeBox(focus);
    if (action == QLatin1String("type")) {
        typeIntoFocus(input);
    } else if (action == QLatin1String("paste")) {
        // Goes through the real clipboard and the paste shortcut, the same path a user's paste
        // takes.
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else if (action == QLatin1String("backspace")) {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        // The last argument marks the press as an auto-repeat, which keyClick() does not do.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(box, &repeat);
    }
    // A verification starts as the sixth digit lands: loading now, or never for this change.
    QTRY_VERIFY(!dialog->isLoading());

    QCOMPARE(boxes(dialog), after);
    QCOMPARE(focusedBox(dialog), focusAfter);
    // Read after loading has ended, so a verification that was started has been received and
    // answered.
    QCOMPARE(callsOf(*m_server, "verify"), verifications);
    if (verifications > 0) {
        // A refused code keeps the user on the code step with every digit.
        QCOMPARE(dialog->step(), 2);
        QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("인증번호가 올바르지 않습니다."));
    }
}

void TestDesktopPasswordResetDialog::shortCodeIsNotSent()
{
    useServer([](const FakeHttpServer::Request &) { return answer(true); });
    DesktopPasswordResetDialog *dialog = openAtCodeStep();
    QVERIFY(dialog);
    // One digit short, so typing alone starts nothing and the button has to be pressed to get the
    // message.
    typeIntoFocus(QStringLiteral("48291"));
    QVERIFY(mouse_click::click(dialog->primaryButton()));
    QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("6자리 인증번호를 입력해주세요."));
    QVERIFY(!dialog->isLoading());  // refused on the spot: a verification sent would be running now
    QCOMPARE(callsOf(*m_server, "verify"), 0);
    QCOMPARE(boxes(dialog), QStringLiteral("48291_"));
}

void TestDesktopPasswordResetDialog::busyStates()
{
    // Verifications and resends hang until the test answers them.
    auto requests = std::make_shared<int>(0);
    useServer([requests](const FakeHttpServer::Request &request) {
        // Only the first "request" is answered, since step 2 cannot be reached without it. The &&
        // keeps verifications out of the count, so the resend is number 2 and hangs.
        if (actionOf(request) == QLatin1String("request") && ++*requests == 1)
            return answer(true);
        return hang();
    });
    DesktopPasswordResetDialog *dialog = openAtCodeStep();
    QVERIFY(dialog);
    QVERIFY(dialog->backButton()->isVisible());
    QCOMPARE(dialog->resendButton()->label(), QStringLiteral("인증번호 다시 받기"));

    // A resend disables only itself: the code can still be verified meanwhile.
    QVERIFY(mouse_click::click(dialog->resendButton()));
    QVERIFY(dialog->isResending());
    QCOMPARE(dialog->resendButton()->label(), QStringLiteral("다시 보내는 중..."));
    QVERIFY(!dialog->resendButton()->isEnabled());
    QVERIFY(dialog->primaryButton()->isEnabled());
    // The click on resend must not take the focus from the boxes, or the digits typed next would
    // go elsewhere.
    QCOMPARE(focusedBox(dialog), 0);
    typeIntoFocus(QStringLiteral("482913"));
    // Checked without waiting: the sixth digit itself starts the verification.
    QVERIFY(dialog->isLoading());
    QTRY_COMPARE(callsOf(*m_server, "verify"), 1);

    // While it runs: the button shows the ring, back and resend are withheld, a changed box starts nothing.
    QVERIFY(dialog->isPrimaryBusy());
    QVERIFY(!dialog->primaryButton()->isEnabled());
    QVERIFY(!dialog->backButton()->isEnabled());
    QVERIFY(!dialog->resendButton()->isEnabled());
    // Emptying the last box and typing 7 makes a full code again, 482917, which would start a
    // second verification if the dialog were not busy.
    QTest::keyClick(dialog->codeBox(5), Qt::Key_Backspace);
    typeIntoFocus(QStringLiteral("7"));

    // Both requests must be held before the release; a resend that arrived later would hang with
    // nobody to answer it.
    QTRY_COMPARE(callsOf(*m_server, "request"), 2);  // the resend is held at the backend too
    // Answers the held verification and the held resend alike with success.
    m_server->releaseHung(answer(true));
    QTRY_COMPARE(dialog->step(), 3);
    // A second verification sent by the changed box would have reached the server before the first was let go.
    QCOMPARE(callsOf(*m_server, "verify"), 1);
    QVERIFY(!dialog->isResending());
    QVERIFY(dialog->backButton()->isEnabled());
}

void TestDesktopPasswordResetDialog::closingDropsRunningRequest()
{
    useServer([](const FakeHttpServer::Request &) { return hang(); });
    // A QPointer, because closing may delete the dialog while the test still wants to look at it.
    QPointer<DesktopPasswordResetDialog> dialog = open(QString::fromLatin1(kDemoEmail));
    QTest::keyClick(dialog->emailField()->lineEdit(), Qt::Key_Return);
    QVERIFY(dialog->isLoading());
    // Enter while busy sends nothing further.
    QTest::keyClick(dialog->emailField()->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(callsOf(*m_server, "request"), 1);
    QVERIFY(mouse_click::click(dialog->closeButton()));
    // Read before the answer is released, so the late answer is the one that brings the count to
    // ended + 1.
    const int ended = m_network.endedCount();
    m_server->releaseHung(answer(true));
    QTRY_VERIFY(m_result->done);
    QVERIFY(m_network.waitUntilEnded(ended + 1));  // the late answer has arrived
    // The task has finished, but with an empty optional: closing yields no address.
    QVERIFY(!m_result->value->has_value());
    // Either the dialog is already deleted, or the late success has not moved it on to step 2.
    QVERIFY(dialog.isNull() || dialog->step() == 1);
    QCOMPARE(callsOf(*m_server, "request"), 1);
}

void TestDesktopPasswordResetDialog::threeStepsAgainstDevbackend()
{
    useEmulator();
    // The blanks around the address are dropped as the dialog opens, as the next line shows.
    DesktopPasswordResetDialog *dialog = open(QStringLiteral("  demo@velmora.example "));
    QCOMPARE(dialog->emailField()->text(), QString::fromLatin1(kDemoEmail));
    QCOMPARE(dialog->stepLabel()->text(), QStringLiteral("STEP 1 / 3"));
    QVERIFY(!dialog->backButton()->isVisible());

    // Step 1 to 2: the code goes out, the boxes are empty and the first has the focus.
    QVERIFY(mouse_click::click(dialog->primaryButton()));
    QVERIFY(dialog->isLoading());
    QTRY_COMPARE(dialog->step(), 2);
    QTRY_VERIFY(dialog->codeBox(0)->hasFocus());
    QCOMPARE(boxes(dialog), QStringLiteral("______"));
    QVERIFY(dialog->codeDescription()->text().startsWith(QStringLiteral("demo@velmora.example 로 받은 6자리")));
    // Stands in for reading the mail: the devbackend keeps the last code it issued. Read only
    // after step 2 is reached, when the code has been issued.
    const QString code = json::textAt(m_emulator->outbox(), "last_reset_code");
    QCOMPARE(code.size(), 6);

    // A wrong code: the message, the same step, every digit kept.
    QString wrong = code;
    // Adds one to the last digit and wraps round, 3 to 4 and 9 to 0, so the code is wrong whatever
    // was issued.
    wrong[5] = QChar(u'0' + (code.at(5).digitValue() + 1) % 10);
    typeIntoFocus(wrong);
    QTRY_VERIFY(dialog->error().has_value());
    QTRY_VERIFY(!dialog->isLoading());
    QCOMPARE(dialog->error().value(), QStringLiteral("인증번호가 올바르지 않습니다."));
    QCOMPARE(dialog->step(), 2);
    QCOMPARE(dialog->code(), wrong);

    // Mending the last digit fills all six again and verifies at once.
    QTest::keyClick(dialog->codeBox(5), Qt::Key_Backspace);
    // Typed straight into the last box; the other five digits are still there, so this one
    // completes the code without a click.
    type(dialog->codeBox(5), code.right(1));
    QTRY_COMPARE(dialog->step(), 3);
    QVERIFY(!dialog->error());

    // Back keeps everything; forward from step 1 sends a new code and empties the boxes.
    QVERIFY(mouse_click::click(dialog->backButton()));
    QCOMPARE(dialog->step(), 2);
    // Going back leaves the six digits in place and does not verify them again, or the step would
    // not hold still.
    QCOMPARE(dialog->code(), code);
    QVERIFY(mouse_click::click(dialog->backButton()));
    QCOMPARE(dialog->step(), 1);
    QCOMPARE(dialog->emailField()->text(), QString::fromLatin1(kDemoEmail));
    QTest::keyClick(dialog->emailField()->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(dialog->step(), 2);
    QCOMPARE(boxes(dialog), QStringLiteral("______"));
    // Fetched again because the new request issued a new code, which is the one the boxes now
    // expect.
    const QString second = json::textAt(m_emulator->outbox(), "last_reset_code");
    QTRY_VERIFY(dialog->codeBox(0)->hasFocus());
    QGuiApplication::clipboard()->setText(second);
    QTest::keyClick(dialog->codeBox(0), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(dialog->step(), 3);

    // Step 3: the rules, then the match, then the change.
    const auto submit = [dialog](const QString &password, const QString &confirm) {
        dialog->newPasswordField()->setText(password);
        dialog->confirmField()->setText(confirm);
        QTest::keyClick(dialog->confirmField()->lineEdit(), Qt::Key_Return);
    };
    // Seven characters with a digit and a special one: only the length is wrong.
    submit(QStringLiteral("123456!"), QStringLiteral("123456!"));
    QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("비밀번호는 8자 이상, 숫자, 특수문자를 포함해야 합니다."));
    // Long enough and with digits, but the hyphen is not a listed special character.
    submit(QStringLiteral("velmora-2026"), QStringLiteral("velmora-2026"));
    QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("비밀번호는 8자 이상, 숫자, 특수문자를 포함해야 합니다."));
    // The password meets all the rules, so the check goes on to the confirmation, which differs in
    // its last character.
    submit(QStringLiteral("20260101!"), QStringLiteral("20260101?"));
    QCOMPARE(dialog->error().value_or(QString()), QStringLiteral("비밀번호가 일치하지 않습니다."));
    QVERIFY(!dialog->isLoading());
    submit(QStringLiteral("20260101!"), QStringLiteral("20260101!"));
    QTRY_VERIFY(m_result->done);
    QCOMPARE(m_result->value->value_or(QString()), QString::fromLatin1(kDemoEmail));

    // The new password signs in; the dialog itself signed nobody in.
    QVERIFY(!m_client->currentSession());
    // A client of its own, so that the sign-in does not touch m_client, whose missing session has
    // just been checked.
    BackendClient other(m_emulator->baseUrl(), Settings::current().anonKey);
    const auto signedIn = runTask(other.signInWithPassword(QString::fromLatin1(kDemoEmail), QStringLiteral("20260101!")));
    QVERIFY(signedIn.value && signedIn.value->session);
}

void TestDesktopPasswordResetDialog::failuresAgainstDevbackend_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("fault");   // a fault kind on the hosted function, empty: none
    QTest::addColumn<int>("step");           // where it fails: 1 sending, 2 verifying (after the clock moved on), 3 resending
    QTest::addColumn<QString>("message");
    // The dialog's own pattern refuses this address, as there is no dot after the @.
    QTest::newRow("address refused here, nothing sent") << "demo@velmora" << QByteArray() << 1
                                                        << "올바른 이메일 주소를 입력해주세요.";
    QTest::newRow("unregistered address: the function's message") << "nobody@velmora.example" << QByteArray() << 1
                                                                   << "가입되지 않은 이메일입니다.";
    QTest::newRow("connection reset") << kDemoEmail << QByteArray("reset") << 1 << "네트워크 오류로 요청을 처리하지 못했습니다.";
    // The status decides here: the user gets the general network message and not the text that
    // came with the 400.
    QTest::newRow("status 400 with a message of its own") << kDemoEmail << QByteArray("status") << 1
                                                          << "네트워크 오류로 요청을 처리하지 못했습니다.";
    QTest::newRow("expired code") << kDemoEmail << QByteArray() << 2 << "인증번호가 만료되었습니다. 인증번호를 다시 받아주세요.";
    QTest::newRow("resend fails") << kDemoEmail << QByteArray("status") << 3 << "네트워크 오류로 요청을 처리하지 못했습니다.";
}

void TestDesktopPasswordResetDialog::failuresAgainstDevbackend()
{
    QFETCH(QString, email);
    QFETCH(QByteArray, fault);
    QFETCH(int, step);
    QFETCH(QString, message);
    useEmulator();
    // Does nothing in rows without a fault. The fault applies to the next requests to the
    // function, so the moment of the call decides which step it hits.
    const auto injectFault = [&]() {
        if (!fault.isEmpty())
            m_emulator->controlJson(QStringLiteral("/fault"), {{"path", kFunctionPath}, {"kind", fault.toStdString()},
                                                          {"status", 400},
                                                          // the network layer sends once more after a reset
                                                          {"count", fault == "reset" ? 2 : 1}});
    };
    DesktopPasswordResetDialog *dialog = open(QString());
    dialog->emailField()->setText(email);
    if (step == 1)
        injectFault();
    QVERIFY(mouse_click::click(dialog->primaryButton()));
    // For an address refused by the dialog, loading never starts and this passes at once.
    QTRY_VERIFY(!dialog->isLoading());
    if (step == 1) {
        QCOMPARE(dialog->error().value_or(QString()), message);
        QCOMPARE(dialog->step(), 1);
        QCOMPARE(dialog->emailField()->text(), email);
        return;
    }
    QTRY_COMPARE(dialog->step(), 2);
    const QString code = json::textAt(m_emulator->outbox(), "last_reset_code");
    if (step == 2) {
        // Moves the devbackend's clock on by 660 seconds after the code was issued, so that even
        // the right code is refused as expired.
        m_emulator->controlJson(QStringLiteral("/config"), {{"time_offset_seconds", 11 * 60}});
        QTRY_VERIFY(dialog->codeBox(0)->hasFocus());
        typeIntoFocus(code);
    } else {
        // Injected only now; set any earlier, the fault would be used up by the request that leads
        // to step 2.
        injectFault();
        QVERIFY(mouse_click::click(dialog->resendButton()));
    }
    QTRY_VERIFY(dialog->error().has_value());
    // A verification shows as loading and a resend as resending; one line waits for whichever the
    // row started.
    QTRY_VERIFY(!dialog->isLoading() && !dialog->isResending());
    QCOMPARE(dialog->error().value(), message);
    QCOMPARE(dialog->step(), 2);
    // The expired code stays in the boxes. In the resend row nothing was typed, so the code is
    // still empty.
    QCOMPARE(dialog->code(), step == 2 ? code : QString());
}

QTEST_MAIN(TestDesktopPasswordResetDialog)
#include "TestDesktopPasswordResetDialog.moc"
