/*
 * Checks where the keyboard focus goes while dialogs lie over a form: on opening, on Tab, when the
 * focused control disappears, and on closing. Each test builds an active window with a form and an
 * overlay host, opens one or two dialogs over it, then sends keys to whatever holds the focus.
 * Text typed this way shows who really receives it, so a leak would appear in the field behind.
 * The window must be active before any focus check, which is why each test starts with ready().
 */
#include "RunTask.h"
#include "theme/WidgetStyle.h"
#include "widgets/DesktopButton.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

// A window with a form behind the barrier (the login's e-mail field, say) and its overlay host.
struct Window
{
    Window()
    {
        page.resize(700, 500);
        auto *column = new QVBoxLayout(&page);
        behind = new QLineEdit(&page);
        behindButton = new DesktopButton(theme::style::DialogButton, QStringLiteral("뒤"), []() {}, &page);
        column->addWidget(behind);
        column->addWidget(behindButton);
        host = new OverlayHost(&page);
        page.show();
        page.activateWindow();
    }
    // QApplication::focusWidget() is null while no window of the program is active, so key presses
    // would have no target before this succeeds.
    [[nodiscard]] bool ready() { return QTest::qWaitForWindowActive(&page); }
    QWidget page;
    QLineEdit *behind = nullptr;
    QWidget *behindButton = nullptr;
    OverlayHost *host = nullptr;
};

// A dialog of two steps: step 1 has two fields and a button, step 2 one field; a button that takes no field.
struct StepDialog
{
    // The content is built without a parent and is handed to the host by open(). This struct keeps
    // plain pointers and deletes nothing.
    StepDialog()
    {
        content = new QWidget;
        content->resize(300, 200);
        auto *column = new QVBoxLayout(content);
        step1 = new QWidget(content);
        auto *one = new QVBoxLayout(step1);
        first = new QLineEdit(step1);
        second = new QLineEdit(step1);
        one->addWidget(first);
        one->addWidget(second);
        step2 = new QWidget(content);
        auto *two = new QVBoxLayout(step2);
        code = new QLineEdit(step2);
        two->addWidget(code);
        // Hidden from the start, so Tab has three stops: first, second and button.
        step2->hide();
        button = new DesktopButton(theme::style::DialogButton, QStringLiteral("확인"), []() {}, content);
        column->addWidget(step1);
        column->addWidget(step2);
        column->addWidget(button);
    }
    void toStep2()
    {
        // As the dialogs do it: the old page hidden first, the new one shown after.
        step1->hide();
        // Between the two calls the focused field is gone and the new one is not yet visible; the
        // button is the one control left to take the focus. The step change test covers that gap.
        step2->show();
    }
    QWidget *content = nullptr;
    QWidget *step1 = nullptr;
    QWidget *step2 = nullptr;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    QLineEdit *code = nullptr;
    QWidget *button = nullptr;
};

QWidget *focused()
{
    return QApplication::focusWidget();
}

// Keys as the user's keyboard sends them: to whatever has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up again for each key, so a run of presses follows it from control to
    // control.
    QTest::keyClick(focused(), key, modifiers);
}

void type(const QString &text)
{
    QTest::keyClicks(focused(), text);
}

// Climbs the parent chain and counts the ancestor itself as inside. A null widget gives false, so
// a lost focus fails the check just as one behind the barrier does.
bool inside(const QWidget *w, const QWidget *ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

} // namespace

class TestOverlayFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheFirstFieldAndTabGoesRoundInside();
    void focusComesBackInsideWhenTheFocusedControlGoes_data();
    void focusComesBackInsideWhenTheFocusedControlGoes();
    void nestedDialogGivesTheFocusBackToItsOpener();
    void closingGivesTheFocusBackToTheFormBehind();
    void escapeClosesOnlyWhatMayBeDismissedAndNeverReachesTheForm();
    void messageDialogOpensOnItsFirstButtonAndEnterPressesIt();
};

void TestOverlayFocus::opensOnTheFirstFieldAndTabGoesRoundInside()
{
    Window w;
    QVERIFY(w.ready());
    // The form holds the focus first, so opening the dialog has to take it away.
    w.behind->setFocus();
    StepDialog d;
    w.host->open(d.content, &w.page);
    QCOMPARE(focused(), d.first);

    // Nine Tabs used to walk out behind the barrier and type over the form there.
    QList<QWidget *> visited;
    // Three controls make nine Tabs three full rounds, with the last one landing on the first
    // field again.
    for (int i = 0; i < 9; ++i) {
        press(Qt::Key_Tab);
        QVERIFY2(inside(focused(), d.content), qPrintable(QStringLiteral("Tab %1 left the dialog").arg(i + 1)));
        visited << focused();
    }
    // Round and round the three controls, in order.
    QCOMPARE(visited.mid(0, 3), (QList<QWidget *>{d.second, d.button, d.first}));
    QCOMPARE(visited.mid(3, 3), visited.mid(0, 3));

    // From the first field, going back wraps round to the last control, the button.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), d.button);
    press(Qt::Key_Tab, Qt::ShiftModifier);  // Shift+Tab as some keyboards send it
    QCOMPARE(focused(), d.second);

    type(QStringLiteral("typed"));
    QCOMPARE(d.second->text(), QStringLiteral("typed"));
    QCOMPARE(w.behind->text(), QString());
}

void TestOverlayFocus::focusComesBackInsideWhenTheFocusedControlGoes_data()
{
    QTest::addColumn<std::function<void(StepDialog &)>>("change");
    // An index rather than a pointer, since the table is built before any dialog exists.
    QTest::addColumn<int>("expected");  // 0: the first field, 1: the step 2 field
    QTest::newRow("step change hides the focused field: typing goes to the new step's field")
        << std::function<void(StepDialog &)>([](StepDialog &d) { d.toStep2(); }) << 1;
    QTest::newRow("the focused field alone hidden")
        << std::function<void(StepDialog &)>([](StepDialog &d) { d.second->hide(); }) << 0;
    QTest::newRow("the focused field disabled")
        << std::function<void(StepDialog &)>([](StepDialog &d) { d.second->setEnabled(false); }) << 0;
}

void TestOverlayFocus::focusComesBackInsideWhenTheFocusedControlGoes()
{
    QFETCH(std::function<void(StepDialog &)>, change);
    QFETCH(int, expected);
    Window w;
    QVERIFY(w.ready());
    StepDialog d;
    w.host->open(d.content, &w.page);
    // The second field, not the first where the dialog opens, so a return to the first is a real
    // move.
    d.second->setFocus();
    change(d);
    // Never behind the barrier, not even for a moment.
    QVERIFY(inside(focused(), d.content));
    // Staying inside is required at once, but settling on the right field may take a turn of the
    // event loop, so this check waits.
    QTRY_COMPARE(focused(), expected == 0 ? d.first : d.code);
    type(QStringLiteral("123"));
    QCOMPARE((expected == 0 ? d.first : d.code)->text(), QStringLiteral("123"));
    QCOMPARE(w.behind->text(), QString());
}

void TestOverlayFocus::nestedDialogGivesTheFocusBackToItsOpener()
{
    Window w;
    QVERIFY(w.ready());
    StepDialog outer;
    w.host->open(outer.content, &w.page);
    outer.button->setFocus();  // the "보기" link that opens the legal text, reached by Tab
    auto *legal = new DialogCard(QStringLiteral("이용약관"), QStringLiteral("본문"));
    QWidget *ok = legal->addButton(QStringLiteral("확인"), DialogCard::ButtonKind::Filled, true);
    // The outer dialog's content is the owner here, which makes this a dialog opened from a
    // dialog.
    w.host->open(legal, outer.content);
    QCOMPARE(focused(), ok);
    press(Qt::Key_Tab);
    QCOMPARE(focused(), ok);  // the one control of the top dialog; nothing of the one under it

    press(Qt::Key_Return);
    QVERIFY(!w.host->isOpen(legal));
    // The focus returns to the very control that had it, not to the first field as on a fresh
    // opening.
    QCOMPARE(focused(), outer.button);
    press(Qt::Key_Tab);
    // The button is the last stop, so the next Tab wraps to the first field: the outer dialog has
    // its own Tab round back.
    QCOMPARE(focused(), outer.first);
}

void TestOverlayFocus::closingGivesTheFocusBackToTheFormBehind()
{
    Window w;
    QVERIFY(w.ready());
    w.behind->setFocus();
    StepDialog d;
    w.host->open(d.content, &w.page);
    QCOMPARE(focused(), d.first);
    // The call names only the content, not the host, and the focus must be back by the time it
    // returns.
    OverlayHost::dismiss(d.content);
    QCOMPARE(focused(), w.behind);
    type(QStringLiteral("a@b.kr"));
    QCOMPARE(w.behind->text(), QStringLiteral("a@b.kr"));

    // With no dialog open the host no longer touches Tab.
    press(Qt::Key_Tab);
    QCOMPARE(focused(), w.behindButton);
}

void TestOverlayFocus::escapeClosesOnlyWhatMayBeDismissedAndNeverReachesTheForm()
{
    Window w;
    QVERIFY(w.ready());
    StepDialog fixed;
    // With both ways of dismissal turned off, Escape must leave the dialog open and the focus in
    // it.
    w.host->open(fixed.content, &w.page, OverlayHost::Options{.closeOnBarrier = false, .closeOnEscape = false});
    press(Qt::Key_Escape);
    QVERIFY(w.host->isOpen(fixed.content));
    QVERIFY(inside(focused(), fixed.content));

    StepDialog free;
    // Now two dialogs are stacked, and one Escape may take only the upper one. The lower still
    // refuses to close and gets the focus back.
    w.host->open(free.content, &w.page);
    free.first->setFocus();
    press(Qt::Key_Escape);
    QVERIFY(!w.host->isOpen(free.content));
    QVERIFY(w.host->isOpen(fixed.content));
    QVERIFY(inside(focused(), fixed.content));
}

void TestOverlayFocus::messageDialogOpensOnItsFirstButtonAndEnterPressesIt()
{
    Window w;
    QVERIFY(w.ready());
    w.behind->setFocus();
    auto *card = new DialogCard(QStringLiteral("새 버전이 있어요"), QStringLiteral("본문"));
    // The last argument is the button's answer: pressing this one makes ask<bool>() return false.
    QWidget *later = card->addButton(QStringLiteral("나중에"), DialogCard::ButtonKind::Text, false);
    card->addButton(QStringLiteral("지금 받기"), DialogCard::ButtonKind::Filled, true);
    // The task runs as far as opening the card before startTask() returns, so the focus can be
    // checked on the next line.
    const auto answer = startTask(w.host->ask<bool>(card, &w.page));
    QCOMPARE(focused(), later);
    // Key_Enter is the keypad's key; the nested dialog test presses Key_Return, the main one. Both
    // must press the focused button.
    press(Qt::Key_Enter);
    // The awaiting task may resume only from the event loop, after the card has closed.
    QTRY_VERIFY(answer->done);
    // An optional holding false means the button was pressed; an empty one would mean the card was
    // dismissed without an answer.
    QCOMPARE(*answer->value, std::optional<bool>(false));
    QCOMPARE(focused(), w.behind);
}

QTEST_MAIN(TestOverlayFocus)
#include "TestOverlayFocus.moc"
