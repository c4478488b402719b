#include "AccessibleWalk.h"
#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "KeyboardWalk.h"
#include "LoginWindow.h"
#include "MouseClick.h"
#include "RunTask.h"
#include "core/Settings.h"
#include "features/auth/presentation/DesktopPasswordResetDialog.h"
#include "features/auth/presentation/DesktopSignupDialog.h"
#include "features/auth/presentation/LoginTextAction.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

constexpr char kDemo[] = "demo@velmora.example";

using namespace keyboard_walk;
using namespace Qt::StringLiterals;

} // namespace

// The login screen and its two dialogs walked with the keyboard alone, against the devbackend: where the focus
// stands after each step, where typed text lands, what Enter and Escape do.
class TestAuthKeyboardWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loginOpensOnTheEmailField();
    void readingTheLogin();
    void signupWithTheKeyboardAlone();
    void signupTabsTopToBottomAndScrollsAlong();
    void passwordResetWithTheKeyboardAlone();
    void escapeClosesTheDialogAndTheFormIsUntouched();

private:
    LoginWindow &open();

    std::unique_ptr<DevBackendLauncher> m_emulator;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<LoginWindow> m_window;
};

void TestAuthKeyboardWalk::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
}

void TestAuthKeyboardWalk::init()
{
    QVERIFY(m_emulator->reset());
    m_host = std::make_unique<FakeHost>();
    m_client = std::make_unique<BackendClient>(m_emulator->baseUrl(), Settings::current().anonKey);
    DesktopAuthService::setClientForTesting(m_client.get());
}

void TestAuthKeyboardWalk::cleanup()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DesktopSingleDeviceGuard::instance().stop();
    DesktopAuthService::setClientForTesting(nullptr);
    m_client.reset();
    QVERIFY(runTask(SessionStore::instance().flushed()).done);  // every save begun has ended before the host goes
    m_host.reset();
}

LoginWindow &TestAuthKeyboardWalk::open()
{
    m_window = std::make_unique<LoginWindow>(std::nullopt, QSize(1280, 720));
    m_window->page.activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&m_window->page);
    return *m_window;
}

void TestAuthKeyboardWalk::loginOpensOnTheEmailField()
{
    LoginWindow &w = open();
    QTRY_COMPARE(focused(), w.form()->emailField()->lineEdit());
    type(QString::fromLatin1(kDemo));
    QCOMPARE(w.form()->emailField()->text(), QString::fromLatin1(kDemo));
    // Enter moves on to the password (the e-mail's input action), Enter there signs in.
    press(Qt::Key_Return);
    QCOMPARE(focused(), w.form()->passwordField()->lineEdit());
    type(QStringLiteral("wrong-password"));
    press(Qt::Key_Return);
    QTRY_COMPARE(w.dialogTitle(), QStringLiteral("로그인 실패"));
    // The message's "확인" has the focus: Enter closes it and the focus is back in the password.
    press(Qt::Key_Return);
    QCOMPARE(w.overlay->openDialogs(), 0);
    QCOMPARE(focused(), w.form()->passwordField()->lineEdit());
}

// What a screen reader says at each stop of the login, round from the e-mail field: the fields named by their
// labels also once typed in, every stop with a name, a role and its ring.
void TestAuthKeyboardWalk::readingTheLogin()
{
    LoginWindow &w = open();
    QTRY_COMPARE(focused(), w.form()->emailField()->lineEdit());
    type(QString::fromLatin1(kDemo));
    QStringList faults;
    QStringList stops{accessible_walk::describe(focused())};
    stops << accessible_walk::walk(7, false, &faults);
    QCOMPARE(stops, (QStringList{u"text '이메일' (이메일)"_s, u"text '비밀번호' (비밀번호)"_s,
                                 u"check box '비밀번호 보기' [not checked]"_s, u"button '로그인'"_s, u"button 'Google'"_s,
                                 u"button 'Apple'"_s, u"link '비밀번호 찾기'"_s, u"link '계정 만들기'"_s}));
    QCOMPARE(faults, QStringList());
}

void TestAuthKeyboardWalk::signupWithTheKeyboardAlone()
{
    LoginWindow &w = open();
    QTRY_COMPARE(focused(), w.form()->emailField()->lineEdit());
    type(QStringLiteral("new.user@velmora.example"));
    QVERIFY(tabTo(w.form()->signupLink()));
    press(Qt::Key_Space);
    auto *dialog = qobject_cast<DesktopSignupDialog *>(w.overlay->topDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->emailField()->text(), QStringLiteral("new.user@velmora.example"));
    QCOMPARE(focused(), dialog->emailField()->lineEdit());

    press(Qt::Key_Tab);
    QCOMPARE(focused(), dialog->passwordField()->lineEdit());
    type(QStringLiteral("abcd123!"));
    // The eye comes next: Space shows the password and hides it again.
    press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget *>(dialog->passwordField()->visibilityToggle()));
    press(Qt::Key_Space);
    QCOMPARE(dialog->passwordField()->lineEdit()->echoMode(), QLineEdit::Normal);
    press(Qt::Key_Space);
    QCOMPARE(dialog->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), dialog->confirmField()->lineEdit());
    type(QStringLiteral("abcd123!"));
    // The two required rows, ticked with Space; the "보기" link opens the legal text, Enter closes it and the
    // focus is back on the link.
    QVERIFY(tabTo(dialog->agreementRow(DesktopSignupDialog::Agreement::Terms)));
    press(Qt::Key_Space);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), dialog->agreementLink(DesktopSignupDialog::Agreement::Terms));
    press(Qt::Key_Return);
    QCOMPARE(w.overlay->openDialogs(), 2);
    press(Qt::Key_Return);
    QCOMPARE(w.overlay->openDialogs(), 1);
    QCOMPARE(focused(), dialog->agreementLink(DesktopSignupDialog::Agreement::Terms));
    QVERIFY(tabTo(dialog->agreementRow(DesktopSignupDialog::Agreement::Privacy)));
    press(Qt::Key_Space);
    QVERIFY(dialog->canSubmit());

    // Back in the confirmation, Enter signs up.
    QVERIFY(tabTo(dialog->confirmField()->lineEdit()));
    press(Qt::Key_Return);
    QTRY_COMPARE(dialog->step(), 2);
    // Step 2 has no field: the focus is on "로그인 화면으로", in the dialog, and typing changes nothing behind it.
    QTRY_COMPARE(focused(), static_cast<QWidget *>(dialog->primaryButton()));
    type(QStringLiteral("zz"));
    QCOMPARE(w.form()->emailField()->text(), QStringLiteral("new.user@velmora.example"));
    press(Qt::Key_Return);
    QTRY_COMPARE(w.overlay->openDialogs(), 0);
    QCOMPARE(w.form()->emailField()->text(), QStringLiteral("new.user@velmora.example"));
    // Back on the link the dialog was opened from.
    QCOMPARE(focused(), static_cast<QWidget *>(w.form()->signupLink()));
}

void TestAuthKeyboardWalk::signupTabsTopToBottomAndScrollsAlong()
{
    // A window too short for the whole form: the dialog's body scrolls, and follows the focus.
    LoginWindow &w = open();
    w.page.resize(1280, 560);
    QTRY_COMPARE(focused(), w.form()->emailField()->lineEdit());
    QVERIFY(tabTo(w.form()->signupLink()));
    press(Qt::Key_Space);
    auto *dialog = qobject_cast<DesktopSignupDialog *>(w.overlay->topDialog());
    QVERIFY(dialog);
    auto *scroll = dialog->findChild<QScrollArea *>();
    QVERIFY(scroll);
    QVERIFY2(scroll->verticalScrollBar()->maximum() > 0, "the form fits: the window is not short enough");
    const auto row = [dialog](DesktopSignupDialog::Agreement a) {
        return static_cast<QWidget *>(dialog->agreementRow(a));
    };
    const auto link = [dialog](DesktopSignupDialog::Agreement a) {
        return static_cast<QWidget *>(dialog->agreementLink(a));
    };
    using A = DesktopSignupDialog::Agreement;
    const QList<QWidget *> expected{dialog->emailField()->lineEdit(),
                                    dialog->passwordField()->lineEdit(),
                                    dialog->passwordField()->visibilityToggle(),
                                    dialog->confirmField()->lineEdit(),
                                    dialog->confirmField()->visibilityToggle(),
                                    row(A::Terms),
                                    link(A::Terms),
                                    row(A::Privacy),
                                    link(A::Privacy),
                                    row(A::Marketing),
                                    dialog->primaryButton(),
                                    dialog->closeButton(),
                                    dialog->emailField()->lineEdit()};
    QCOMPARE(focused(), expected.constFirst());
    for (qsizetype i = 1; i < expected.size(); ++i) {
        press(Qt::Key_Tab);
        QCOMPARE(focused(), expected.at(i));
        // The two required agreements ticked on the way, so "가입하기" takes part.
        if (focused() == row(A::Terms) || focused() == row(A::Privacy))
            press(Qt::Key_Space);
        // Each control Tab reaches shows inside the scrolled body, the primary button at the bottom too.
        if (inside(focused(), scroll->widget())) {
            const QRect shown(focused()->mapTo(scroll->viewport(), QPoint(0, 0)), focused()->size());
            QVERIFY2(scroll->viewport()->rect().contains(shown),
                     qPrintable(QStringLiteral("Tab %1 is off screen").arg(i)));
        }
    }
}

void TestAuthKeyboardWalk::passwordResetWithTheKeyboardAlone()
{
    LoginWindow &w = open();
    QTRY_COMPARE(focused(), w.form()->emailField()->lineEdit());
    type(QString::fromLatin1(kDemo));
    QVERIFY(tabTo(w.form()->passwordResetLink()));
    press(Qt::Key_Return);
    auto *dialog = qobject_cast<DesktopPasswordResetDialog *>(w.overlay->topDialog());
    QVERIFY(dialog);
    QCOMPARE(focused(), dialog->emailField()->lineEdit());

    // Step 1 to 2: Enter sends the code, the focus goes to the first box.
    press(Qt::Key_Return);
    QTRY_COMPARE(dialog->step(), 2);
    QTRY_COMPARE(focused(), static_cast<QWidget *>(dialog->codeBox(0)));
    const QString code = json::textAt(m_emulator->outbox(), "last_reset_code");
    QCOMPARE(code.size(), 6);
    // Typing the code walks the boxes; the sixth digit verifies. Step 2 to 3: the focus in the new password.
    type(code);
    QTRY_COMPARE(dialog->step(), 3);
    QTRY_COMPARE(focused(), dialog->newPasswordField()->lineEdit());
    type(QStringLiteral("12345678!"));
    press(Qt::Key_Return);  // the new password's Enter moves on
    QCOMPARE(focused(), dialog->confirmField()->lineEdit());
    type(QStringLiteral("12345678!"));
    QCOMPARE(w.form()->emailField()->text(), QString::fromLatin1(kDemo));
    QCOMPARE(w.form()->passwordField()->text(), QString());
    press(Qt::Key_Return);
    // Closed with the address; the login's message, whose "확인" Enter presses.
    QTRY_COMPARE(w.dialogTitle(), QStringLiteral("비밀번호 변경 완료"));
    press(Qt::Key_Return);
    QCOMPARE(w.overlay->openDialogs(), 0);
    QCOMPARE(w.form()->emailField()->text(), QString::fromLatin1(kDemo));
}

void TestAuthKeyboardWalk::escapeClosesTheDialogAndTheFormIsUntouched()
{
    LoginWindow &w = open();
    QTRY_COMPARE(focused(), w.form()->emailField()->lineEdit());
    type(QStringLiteral("a@b.kr"));
    QVERIFY(mouse_click::click(w.form()->signupLink()));
    QWidget *dialog = w.overlay->topDialog();
    QVERIFY(dialog);
    // Nine Tabs and some typing stay in the dialog.
    for (int i = 0; i < 9; ++i) {
        press(Qt::Key_Tab);
        QVERIFY2(inside(focused(), dialog), qPrintable(QStringLiteral("Tab %1 left the dialog").arg(i + 1)));
    }
    press(Qt::Key_Escape);
    QCOMPARE(w.overlay->openDialogs(), 0);
    // Back on the link that was clicked (the click gave it the focus), the form as it was.
    QCOMPARE(focused(), static_cast<QWidget *>(w.form()->signupLink()));
    QCOMPARE(w.form()->emailField()->text(), QStringLiteral("a@b.kr"));
}

QTEST_MAIN(TestAuthKeyboardWalk)
#include "TestAuthKeyboardWalk.moc"
