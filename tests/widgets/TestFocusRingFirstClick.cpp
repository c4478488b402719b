#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "theme/WidgetStyle.h"
#include "widgets/DesktopButton.h"
#include "widgets/FocusRing.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// A process of its own, as at the program's start: no focused control has asked for a ring before the first
// click (the field that has the focus draws its own look).
class TestFocusRingFirstClick : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theFirstClickOfTheRunShowsNoRing();
};

void TestFocusRingFirstClick::theFirstClickOfTheRunShowsNoRing()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *button = new DesktopButton(theme::style::DialogButton, QStringLiteral("확인"), []() {}, &window);
    column->addWidget(field);
    column->addWidget(button);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(mouse_click::click(button));
    QCOMPARE(keyboard_walk::focused(), button);
    QVERIFY(!focus_ring::shows(button));
    // The keyboard brings it.
    keyboard_walk::press(Qt::Key_Backtab, Qt::ShiftModifier);
    keyboard_walk::press(Qt::Key_Tab);
    QCOMPARE(keyboard_walk::focused(), button);
    QVERIFY(focus_ring::shows(button));
}

QTEST_MAIN(TestFocusRingFirstClick)
#include "TestFocusRingFirstClick.moc"
