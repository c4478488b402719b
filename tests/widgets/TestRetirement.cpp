// Retiring a widget that one of its own events may still be running in: it must stay a live object until that
// event is over, yet count as gone at once, so nothing it started applies a result or asks the user anything.

#include "RunTask.h"
#include "widgets/DesignCanvas.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

// A page with a panel in its layout, a control inside the panel, a sibling beside it, and the page also shown
// on a design canvas of its own.
struct Page
{
    QWidget window;
    QWidget *panel = new QWidget;
    QWidget *control = new QWidget(panel);
    QWidget *sibling = new QWidget;
    QWidget *canvasPage = new QWidget;
    QWidget *onCanvas = new QWidget(canvasPage);
    DesignCanvas *canvas = nullptr;
    OverlayHost *overlay = nullptr;

    Page()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(sibling);
        canvas = new DesignCanvas(canvasPage, &window);
        layout->addWidget(canvas);
        overlay = new OverlayHost(&window);
        window.resize(800, 600);
        window.show();
    }
};

void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

using Pick = std::function<QWidget *(Page &)>;
Q_DECLARE_METATYPE(Pick)

class TestRetirement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void goneAtOnceDeletedLater_data();
    void goneAtOnceDeletedLater();
    void aGoneOwnerOpensNoDialog();
};

void TestRetirement::goneAtOnceDeletedLater_data()
{
    QTest::addColumn<Pick>("retired");
    QTest::addColumn<Pick>("watched");
    QTest::addColumn<bool>("gone");
    const Pick panel = [](Page &p) { return p.panel; };
    QTest::newRow("the widget itself") << panel << panel << true;
    QTest::newRow("a control inside it, whose coroutine checks itself")
        << panel << Pick([](Page &p) { return p.control; }) << true;
    QTest::newRow("a sibling beside it stays") << panel << Pick([](Page &p) { return p.sibling; }) << false;
    QTest::newRow("a page shown by a retired canvas, which is not its parent")
        << Pick([](Page &p) { return p.canvas; }) << Pick([](Page &p) { return p.onCanvas; }) << true;
}

void TestRetirement::goneAtOnceDeletedLater()
{
    QFETCH(Pick, retired);
    QFETCH(Pick, watched);
    QFETCH(bool, gone);
    Page p;
    QWidget *doomed = retired(p);
    QPointer<QWidget> alive = doomed;
    const retirement::Live<QWidget> guard = watched(p);
    QVERIFY(guard);

    retirement::retire(doomed);
    QVERIFY(alive); // still an object: the event that retired it may be running inside it
    QVERIFY(alive->isHidden());
    QCOMPARE(bool(guard), !gone);
    QCOMPARE(retirement::isGone(watched(p)), gone);
    QCOMPARE(p.window.layout()->indexOf(doomed), -1);
    retirement::retire(doomed); // a second retirement changes nothing

    deleteLaterNow();
    QVERIFY(!alive);
    QCOMPARE(bool(guard), !gone);
}

void TestRetirement::aGoneOwnerOpensNoDialog()
{
    Page p;
    QPointer<QWidget> asked = new QWidget;
    QPointer<QWidget> told = new QWidget;
    retirement::retire(p.panel);
    const auto answer = startTask(p.overlay->ask<bool>(asked, p.control));
    QVERIFY(answer->done); // at once: nobody is there to answer it
    QCOMPARE(*answer->value, std::optional<bool>());
    p.overlay->open(told, p.panel);
    QCOMPARE(p.overlay->openDialogs(), 0);
    QVERIFY(!p.overlay->isVisible());
    deleteLaterNow();
    QVERIFY(!asked && !told);

    // A live owner still gets its dialog.
    auto *shown = new QWidget;
    p.overlay->open(shown, p.sibling);
    QVERIFY(p.overlay->isOpen(shown));
}

QTEST_MAIN(TestRetirement)
#include "TestRetirement.moc"
