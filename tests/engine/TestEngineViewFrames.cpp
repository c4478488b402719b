#include "engine/EngineView.h"

#include "PositiveWait.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// The app's root widget: counts its paints, so a test can tell that a frame really drew it.
class CountingRoot : public QWidget
{
public:
    explicit CountingRoot(bool opaque)
    {
        // An opaque root covers the whole view: Qt then never paints the view itself.
        setAutoFillBackground(opaque);
        if (opaque)
            setAttribute(Qt::WA_OpaquePaintEvent);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

enum class Placement { Hidden, ShownAlone, ShownInHostWindow };

struct Rig
{
    std::unique_ptr<QWidget> window;
    engine::EngineView *view = nullptr;
    CountingRoot *root = nullptr;
};

Rig makeRig(Placement placement, bool opaqueRoot)
{
    Rig rig;
    if (placement == Placement::ShownInHostWindow) {
        // As the host does it: the view is made on its own, then put into the main window's layout.
        rig.window = std::make_unique<QWidget>();
        auto *view = new engine::EngineView;
        auto *box = new QVBoxLayout(rig.window.get());
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(view);
        rig.view = view;
    } else {
        auto *view = new engine::EngineView;
        rig.window.reset(view);
        rig.view = view;
    }
    rig.root = new CountingRoot(opaqueRoot);
    rig.view->setRootWidget(rig.root);
    rig.window->resize(640, 400);
    if (placement != Placement::Hidden) {
        rig.window->show();
        // Let the start-up frames go by; what counts is a request made on a window that is already on screen and
        // idle.
        if (!QTest::qWaitForWindowExposed(rig.window.get()))
            return {};
        QTest::qWait(0);  // one turn of the event loop, no pause: the frames already due go by
        QCoreApplication::processEvents();
    }
    return rig;
}

} // namespace

class TestEngineViewFrames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void callbackRunsOnceAfterAPresentedFrame_data();
    void callbackRunsOnceAfterAPresentedFrame();
    void requestsOfOneFrameRunTogetherAndLaterOnesWait();
    void viewGoneBeforeTheFrameRunsNothing();
    void aFrameDrawnAtOnceIsNotDrawnAgain();
};

void TestEngineViewFrames::callbackRunsOnceAfterAPresentedFrame_data()
{
    QTest::addColumn<Placement>("placement");
    QTest::addColumn<bool>("opaqueRoot");
    QTest::newRow("hidden window: the frame is drawn off screen") << Placement::Hidden << true;
    QTest::newRow("shown, root covers the view: the view's own paint never comes")
        << Placement::ShownAlone << true;
    QTest::newRow("shown, translucent root") << Placement::ShownAlone << false;
    QTest::newRow("shown inside the host's window, covered") << Placement::ShownInHostWindow << true;
}

void TestEngineViewFrames::callbackRunsOnceAfterAPresentedFrame()
{
    QFETCH(Placement, placement);
    QFETCH(bool, opaqueRoot);
    Rig rig = makeRig(placement, opaqueRoot);
    QVERIFY(rig.view);
    const int paintsBefore = rig.root->paints;

    int runs = 0;
    int paintsAtRun = -1;
    rig.view->runAfterNextFrame([&]() {
        ++runs;
        paintsAtRun = rig.root->paints;
    });
    QTRY_COMPARE(runs, 1);
    // The frame the callback followed drew the app's root (on screen or into the off-screen image).
    QVERIFY2(paintsAtRun > paintsBefore, qPrintable(QStringLiteral("%1 -> %2").arg(paintsBefore).arg(paintsAtRun)));
    // Only a frame of a shown window is on screen; the hidden window's went into a recording.
    QCOMPARE(rig.view->hasShownFirstFrame(), placement != Placement::Hidden);

    // Once per request: further frames (a forced redraw, a repaint of the window) do not run it again.
    const int framesAfterRun = rig.view->framesDrawn();
    rig.view->forceRedraw();
    rig.window->update();
    QVERIFY(positive_wait::until([&]() { return rig.view->framesDrawn() > framesAfterRun; }));
    QCOMPARE(runs, 1);

    // The window stays idle; a second request on it is answered too.
    bool second = false;
    rig.view->runAfterNextFrame([&]() { second = true; });
    QTRY_VERIFY(second);
    QCOMPARE(runs, 1);
}

void TestEngineViewFrames::requestsOfOneFrameRunTogetherAndLaterOnesWait()
{
    Rig rig = makeRig(Placement::ShownAlone, true);
    QVERIFY(rig.view);
    QStringList order;
    int framesAtInner = -1;
    rig.view->runAfterNextFrame([&]() {
        order << QStringLiteral("a");
        // Asked for from inside a frame's callback: it belongs to the frame after this one.
        rig.view->runAfterNextFrame([&]() {
            order << QStringLiteral("inner");
            framesAtInner = rig.view->framesDrawn();
        });
    });
    rig.view->runAfterNextFrame([&]() { order << QStringLiteral("b"); });
    const int framesBefore = rig.view->framesDrawn();
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("inner")}));
    QCOMPARE(framesAtInner, framesBefore + 2);
}

void TestEngineViewFrames::viewGoneBeforeTheFrameRunsNothing()
{
    Rig rig = makeRig(Placement::ShownAlone, true);
    QVERIFY(rig.view);
    bool ran = false;
    rig.view->runAfterNextFrame([&]() { ran = true; });
    rig.window.reset();
    // Another view's frame request answered: frames have gone by since, and the gone view's request ran with none.
    Rig other = makeRig(Placement::ShownAlone, true);
    QVERIFY(other.view);
    bool otherRan = false;
    other.view->runAfterNextFrame([&]() { otherRan = true; });
    QTRY_VERIFY(otherRan);
    QVERIFY(!ran);
}

void TestEngineViewFrames::aFrameDrawnAtOnceIsNotDrawnAgain()
{
    Rig rig = makeRig(Placement::Hidden, true);
    int runs = 0;
    rig.view->runAfterNextFrame([&]() { ++runs; });
    rig.view->drawFrame();
    QCOMPARE(runs, 1);
    QCOMPARE(rig.view->framesDrawn(), 1);
    // The request's own turn of the event loop comes and finds its frame drawn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(rig.view->framesDrawn(), 1);
    QCOMPARE(runs, 1);
}

QTEST_MAIN(TestEngineViewFrames)
#include "TestEngineViewFrames.moc"
