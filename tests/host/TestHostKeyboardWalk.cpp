#include "DevBackendLauncher.h"
#include "HostWindow.h"
#include "engine/Engine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

engine::EngineProject realProject()
{
    return {qEnvironmentVariable("VELMORA_BIN_DIR") + u"/data"_s, {}};
}

// The page the login's design canvas shows: a widget of its own, outside the window's tree.
QWidget *canvasPage(QWidget *window)
{
    for (auto *view : window->findChildren<QGraphicsView *>()) {
        if (!view->isVisible() || !view->scene())
            continue;
        for (QGraphicsItem *item : view->scene()->items())
            if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(item); proxy && proxy->widget())
                return proxy->widget();
    }
    return nullptr;
}

// The shown editors under root, top to bottom, as the user sees them.
QList<QLineEdit *> editorsIn(QWidget *root)
{
    QList<QLineEdit *> out;
    if (!root)
        return out;
    for (QLineEdit *edit : root->findChildren<QLineEdit *>())
        if (edit->isVisible())
            out << edit;
    std::sort(out.begin(), out.end(), [root](QLineEdit *a, QLineEdit *b) {
        return a->mapTo(root, QPoint()).y() < b->mapTo(root, QPoint()).y();
    });
    return out;
}

QAbstractButton *buttonIn(QWidget *root, const QString &text)
{
    for (auto *button : root->findChildren<QAbstractButton *>())
        if (button->isVisible() && button->text() == text)
            return button;
    return nullptr;
}

// The control the window's keys go to: its focus widget, and through the canvas's view the control focused on the
// canvas. The window's own record, not the application's, so it says the same whether the window is active or not.
QWidget *focused(QWidget *window)
{
    QWidget *w = window->focusWidget();
    if (auto *view = qobject_cast<QGraphicsView *>(w); view && view->scene())
        if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(view->scene()->focusItem()); proxy && proxy->widget())
            return proxy->widget()->focusWidget() ? proxy->widget()->focusWidget() : proxy->widget();
    return w;
}

// Keys as the window system hands them to the window, not to a widget picked by the test: which widget they reach
// is the window's own business.
void type(QWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void press(QWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window, key, modifiers);
}

bool tabTo(QWindow *keys, QWidget *window, const QWidget *target, Qt::Key key = Qt::Key_Tab)
{
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    for (int i = 0; i < 12 && focused(window) != target; ++i)
        press(keys, key, modifiers);
    return focused(window) == target;
}

} // namespace

// The real host window with the real app, walked with the keyboard as a user at the machine would: keys come to
// the window, and the test checks where each typed text landed. Run under the offscreen platform and again on an
// X server without a window manager, where nobody but the app itself gives its window the keyboard.
class TestHostKeyboardWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loginFormAndItsDialogs();

private:
    std::unique_ptr<DevBackendLauncher> m_emulator;
};

void TestHostKeyboardWalk::initTestCase()
{
    m_emulator = std::make_unique<DevBackendLauncher>();
    QVERIFY2(m_emulator->started(), qPrintable(m_emulator->startError()));
    qputenv("VELMORA_BACKEND_URL", m_emulator->baseUrl().toUtf8());
}

void TestHostKeyboardWalk::loginFormAndItsDialogs()
{
    host::HostWindow window(realProject());
    QVERIFY2(window.open(u"Velmora AI"_s, QPoint(10, 10), QSize(1280, 720)), qPrintable(window.errorString()));
    QTRY_VERIFY(window.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow *keys = window.windowHandle();
    QList<QLineEdit *> login;
    QTRY_COMPARE((login = editorsIn(canvasPage(&window))).size(), 2);
    QLineEdit *email = login[0];
    QLineEdit *password = login[1];
    QTRY_COMPARE(focused(&window), email);

    // Tab from the address to the password.
    type(keys, u"demo@velmora.example"_s);
    press(keys, Qt::Key_Tab);
    type(keys, u"pw-1234"_s);
    QCOMPARE(email->text(), u"demo@velmora.example"_s);
    QCOMPARE(password->text(), u"pw-1234"_s);
    // Shift+Tab back (the address is selected, so typing replaces it), Enter on to the password (selected too).
    press(keys, Qt::Key_Backtab, Qt::ShiftModifier);
    type(keys, u"minji@velmora.example"_s);
    press(keys, Qt::Key_Return);
    type(keys, u"pw-5678"_s);
    QCOMPARE(email->text(), u"minji@velmora.example"_s);
    QCOMPARE(password->text(), u"pw-5678"_s);

    // The sign-up dialog: opened with Space on its link, the address carried over, Tab from field to field. The
    // dialogs stand in the window's own tree (the overlay's), so its editors are theirs.
    QAbstractButton *signup = buttonIn(canvasPage(&window), u"계정 만들기"_s);
    QVERIFY(signup);
    QVERIFY(tabTo(keys, &window, signup));
    press(keys, Qt::Key_Space);
    QList<QLineEdit *> fields;
    QTRY_COMPARE((fields = editorsIn(&window)).size(), 3);
    QCOMPARE(fields[0]->text(), u"minji@velmora.example"_s);
    QCOMPARE(focused(&window), fields[0]);
    press(keys, Qt::Key_Tab);
    type(keys, u"abcd123!"_s);
    press(keys, Qt::Key_Tab); // the password's eye, then the confirmation
    press(keys, Qt::Key_Tab);
    type(keys, u"abcd124!"_s);
    QCOMPARE(fields[0]->text(), u"minji@velmora.example"_s);
    QCOMPARE(fields[1]->text(), u"abcd123!"_s);
    QCOMPARE(fields[2]->text(), u"abcd124!"_s);
    press(keys, Qt::Key_Escape);
    QTRY_COMPARE(editorsIn(&window).size(), 0);
    QCOMPARE(focused(&window), signup);
    QCOMPARE(email->text(), u"minji@velmora.example"_s);
    QCOMPARE(password->text(), u"pw-5678"_s);

    // The password-reset dialog, one link back: Enter opens it, typing lands in its address.
    QAbstractButton *reset = buttonIn(canvasPage(&window), u"비밀번호 찾기"_s);
    QVERIFY(reset);
    QVERIFY(tabTo(keys, &window, reset, Qt::Key_Backtab));
    press(keys, Qt::Key_Return);
    QTRY_COMPARE((fields = editorsIn(&window)).size(), 1);
    QCOMPARE(focused(&window), fields[0]);
    press(keys, Qt::Key_End);
    type(keys, u".kr"_s);
    QCOMPARE(fields[0]->text(), u"minji@velmora.example.kr"_s);
    press(keys, Qt::Key_Escape);
    QTRY_COMPARE(editorsIn(&window).size(), 0);
    QCOMPARE(email->text(), u"minji@velmora.example"_s);
}

QTEST_MAIN(TestHostKeyboardWalk)
#include "TestHostKeyboardWalk.moc"
