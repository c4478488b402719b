// The click helper's own cases: a fault in it would let a test pass a control nobody can press, or crash where a
// user would not.

#include "MouseClick.h"

#include "widgets/DesignCanvas.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestMouseClick : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clickTravelsThroughTheCanvasAtItsScale();
    void aCoveredControlIsReportedAndNotPressed();
    void aControlDeletedByItsOwnClickLeavesTheHelperStanding();
    void aDoubleClickIsTwoClicks();
};

namespace {

struct Window
{
    QWidget top;
    QWidget *page = new QWidget;
    QPushButton *button = new QPushButton(QStringLiteral("누르기"), page);
    DesignCanvas *canvas = nullptr;

    Window()
    {
        page->resize(DesignCanvas::designSize());
        button->setGeometry(700, 400, 120, 40);
        canvas = new DesignCanvas(page, &top);
        auto *layout = new QVBoxLayout(&top);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(canvas);
        // Half the design size: a click sent at the control's own place, not its mapped one, would miss it.
        top.resize(DesignCanvas::designSize() / 2);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
    }
};

} // namespace

void TestMouseClick::clickTravelsThroughTheCanvasAtItsScale()
{
    Window w;
    QSignalSpy clicked(w.button, &QPushButton::clicked);
    QVERIFY(mouse_click::click(w.button));
    QCOMPARE(clicked.count(), 1);
    // A click gives the control the focus the way the scene hands it on.
    QCOMPARE(w.page->focusWidget(), w.button);
}

void TestMouseClick::aCoveredControlIsReportedAndNotPressed()
{
    Window w;
    auto *cover = new QWidget(&w.top);
    cover->setGeometry(w.top.rect());
    cover->show();
    QSignalSpy clicked(w.button, &QPushButton::clicked);
    QVERIFY(!mouse_click::click(w.button));
    QCOMPARE(clicked.count(), 0);
}

void TestMouseClick::aControlDeletedByItsOwnClickLeavesTheHelperStanding()
{
    Window w;
    auto *doomed = new QPushButton(QStringLiteral("지우기"), w.page);
    doomed->setGeometry(100, 100, 120, 40);
    doomed->show();
    QPointer<QPushButton> guard = doomed;
    connect(doomed, &QPushButton::pressed, doomed, &QObject::deleteLater);
    mouse_click::click(doomed);
    QVERIFY(!guard);
}

void TestMouseClick::aDoubleClickIsTwoClicks()
{
    // What a double click brings a button: two presses and releases, the second press arriving as the
    // double-click event (a control that must act once has to guard itself against the second).
    Window w;
    QSignalSpy clicked(w.button, &QPushButton::clicked);
    QVERIFY(mouse_click::doubleClick(w.button));
    QCOMPARE(clicked.count(), 2);
}

QTEST_MAIN(TestMouseClick)
#include "TestMouseClick.moc"
