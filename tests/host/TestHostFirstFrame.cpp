#include "HostWindow.h"
#include "engine/Engine.h"
#include "engine/EngineView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

namespace {
engine::EngineProject realProject()
{
    return {qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/data"), {}};
}
} // namespace

// The real host window with the real app in it, once it is on screen: the app's after-the-next-frame requests
// (the release gate's notice, the reset dialog's first code box) are answered, each once. Run under the offscreen
// platform and again on an X server.
class TestHostFirstFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First: it counts on no font of the app being registered yet in this process.
    void theAppsFontsComeOnceTheFirstScreenIsShown();
    void requestsOnTheShownWindowAreAnswered();
};

void TestHostFirstFrame::theAppsFontsComeOnceTheFirstScreenIsShown()
{
    host::HostWindow window(realProject());
    QVERIFY2(window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)),
             qPrintable(window.errorString()));
    // The app's first screen, the release gate's progress ring, has no text: its first frame is drawn without the
    // app's fonts, which the entry only names.
    QVERIFY(window.viewController()->view()->rootWidget());
    QVERIFY(QFontDatabase::applicationFontFamilies(0).isEmpty());
    // Drawn off screen and shown by open() itself, before any turn of an event loop: the window system maps the
    // window while the loop starts.
    QVERIFY(window.viewController()->view()->hasDrawnFirstFrame());
    QVERIFY(!window.viewController()->view()->hasShownFirstFrame());
    QVERIFY(window.isVisible());
    // Once that screen is on screen (or the gate has answered) they are registered, the regular face first.
    QTRY_COMPARE(QFontDatabase::applicationFontFamilies(0), QStringList{QStringLiteral("NanumGothic")});
    QVERIFY(QApplication::font().families().contains(QStringLiteral("NanumGothic")));
}

void TestHostFirstFrame::requestsOnTheShownWindowAreAnswered()
{
    host::HostWindow window(realProject());
    QVERIFY2(window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)),
             qPrintable(window.errorString()));
    QTRY_VERIFY(window.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    engine::EngineView *view = window.viewController()->view();
    // The app's root covers the whole view and the screen is idle: nothing repaints by itself. Real time on
    // purpose: what is tested is a request made on a window that has gone quiet, which only time can show.
    QTest::qWait(100);
    // Each request runs once: one run twice would have run again with the frame of the request after it.
    QList<int> runs(4, 0);
    for (int round = 0; round < runs.size(); ++round) {
        view->runAfterNextFrame([&runs, round]() { ++runs[round]; });
        QTRY_COMPARE(runs[round], 1);
    }
    QCOMPARE(runs, (QList<int>{1, 1, 1, 1}));
}

QTEST_MAIN(TestHostFirstFrame)
#include "TestHostFirstFrame.moc"
