#include "MouseClick.h"
#include "theme/WidgetStyle.h"
#include "widgets/ZoomPanView.h"

#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

const QSize kView(400, 300);

QImage plainPicture(QSize size, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A wheel turned by `notches` with the pointer at `at`; true when the view took it.
bool turnWheel(QWidget *view, QPointF at, double notches)
{
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, int(notches * 120)), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    return wheel.isAccepted();
}

void pinch(QWidget *view, QPointF at, double value)
{
    QNativeGestureEvent gesture(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at,
                                view->mapToGlobal(at), view->mapToGlobal(at), value, QPointF());
    QApplication::sendEvent(view, &gesture);
}

struct Window
{
    explicit Window(const theme::ZoomLimits &limits)
    {
        page.resize(kView);
        view = new ZoomPanView(limits, &page);
        view->setGeometry(QRect(QPoint(), kView));
        view->setImage(plainPicture({800, 600}));
        page.show();
    }
    QWidget page;
    ZoomPanView *view = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(const theme::ZoomLimits *)

class TestZoomPanView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void limitsOfEveryUse_data();
    void limitsOfEveryUse();
    void pointUnderThePointerStays_data();
    void pointUnderThePointerStays();
    void zoomByKeepsTheOriginAndClamps();
    void keysZoomPanAndReset();
    void fittedInsideItsMargin();
    void largePictureShrinksWithoutSkippingLines();
};

void TestZoomPanView::limitsOfEveryUse_data()
{
    QTest::addColumn<const theme::ZoomLimits *>("limits");
    QTest::addColumn<double>("minScale");
    QTest::addColumn<double>("maxScale");
    QTest::addColumn<int>("margin");
    namespace st = theme::style;
    QTest::newRow("recording mind map: 1 to 6, 80 beyond") << &st::MindmapImageZoom << 1.0 << 6.0 << 80;
    QTest::newRow("full screen: 1 to 8, 120 beyond") << &st::FullscreenImageZoom << 1.0 << 8.0 << 120;
    QTest::newRow("note block: 0.5 to 4, never beyond the edges") << &st::NoteImageBlockZoom << 0.5 << 4.0 << 0;
    QTest::newRow("note card: 0.6 to 6, 200 beyond") << &st::NoteImageCardZoom << 0.6 << 6.0 << 200;
}

// Zoomed in and out as far as the wheel goes, and dragged far past each corner at the largest scale: the scale
// stops at the use's limits and the content's edge at its margin, where a wrong clamp lets the picture fly off.
void TestZoomPanView::limitsOfEveryUse()
{
    QFETCH(const theme::ZoomLimits *, limits);
    QFETCH(double, minScale);
    QFETCH(double, maxScale);
    QFETCH(int, margin);
    Window w(*limits);
    ZoomPanView *view = w.view;
    const QPointF middle = QRectF(view->rect()).center();

    for (int i = 0; i < 40; ++i)
        (void)turnWheel(view, middle, 1);
    QCOMPARE(view->scale(), maxScale);
    // At the limit the wheel goes on to the list around the view instead of being swallowed.
    QVERIFY(!turnWheel(view, middle, 1));

    for (int i = 0; i < 30; ++i)
        mouse_click::drag(view, view, QPoint(20, 20), QPoint(390, 290));
    QCOMPARE(view->transform().map(QPointF(-margin, -margin)), QPointF(0, 0));
    for (int i = 0; i < 30; ++i)
        mouse_click::drag(view, view, QPoint(390, 290), QPoint(5, 5));
    QCOMPARE(view->transform().map(QPointF(kView.width() + margin, kView.height() + margin)),
             QPointF(kView.width(), kView.height()));

    for (int i = 0; i < 40; ++i)
        (void)turnWheel(view, QPointF(30, 40), -1);
    QCOMPARE(view->scale(), minScale);
    QVERIFY(!turnWheel(view, middle, -1));
    // Smaller than the view even with its margin: the content rests in the middle.
    if (kView.width() / minScale >= kView.width() + 2 * margin)
        QCOMPARE(view->transform().map(middle), middle);
}

void TestZoomPanView::pointUnderThePointerStays_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<double>("amount");
    QTest::newRow("wheel in, off centre") << "wheel" << QPointF(120, 90) << 2.0;
    QTest::newRow("wheel out after zooming in, near a corner") << "wheel-out" << QPointF(330, 250) << 1.0;
    QTest::newRow("pinch open") << "pinch" << QPointF(250, 100) << 0.6;
}

// Zooming about the middle of the view instead of the pointer would pull what the user points at away.
void TestZoomPanView::pointUnderThePointerStays()
{
    QFETCH(QString, gesture);
    QFETCH(QPointF, at);
    QFETCH(double, amount);
    Window w(theme::style::FullscreenImageZoom);
    ZoomPanView *view = w.view;
    if (gesture == QLatin1String("wheel-out"))
        (void)turnWheel(view, QPointF(200, 150), 4);
    const QPointF under = view->transform().inverted().map(at);
    const double before = view->scale();
    if (gesture == QLatin1String("pinch"))
        pinch(view, at, amount);
    else
        QVERIFY(turnWheel(view, at, gesture == QLatin1String("wheel-out") ? -amount : amount));
    QVERIFY(view->scale() != before);
    const QPointF now = view->transform().map(under);
    QVERIFY2(QLineF(now, at).length() < 0.01, qPrintable(QStringLiteral("moved to %1,%2").arg(now.x()).arg(now.y())));
}

// The AI note's buttons zoom on the content's side: its top-left corner keeps its place, and the scale steps by
// the factor until a limit holds it.
void TestZoomPanView::zoomByKeepsTheOriginAndClamps()
{
    Window w(theme::style::NoteImageCardZoom);
    ZoomPanView *view = w.view;
    view->setTransform(QTransform::fromTranslate(30, 20));
    for (int i = 0; i < 6; ++i)
        view->zoomBy(1.3);
    QVERIFY(qAbs(view->scale() - 4.826809) < 1e-6);
    QCOMPARE(view->transform().map(QPointF(0, 0)), QPointF(30, 20));
    view->zoomBy(1.3);
    QCOMPARE(view->scale(), 6.0);
    view->zoomBy(1.3);
    QCOMPARE(view->scale(), 6.0);

    view->reset();
    QCOMPARE(view->transform(), QTransform());
    view->zoomBy(1 / 1.3);
    view->zoomBy(1 / 1.3);
    QCOMPARE(view->scale(), 0.6);
}

// With the focus, the keys do what the gestures do: "+" and "-" about the middle, the arrows pan, "0" resets.
void TestZoomPanView::keysZoomPanAndReset()
{
    Window w(theme::style::MindmapImageZoom);
    ZoomPanView *view = w.view;
    QVERIFY(QTest::qWaitForWindowActive(&w.page));
    QVERIFY(mouse_click::click(view));
    QVERIFY(view->hasFocus());  // a click gives it the keys
    const QPointF middle = QRectF(view->rect()).center();

    QTest::keyClick(view, Qt::Key_Plus);
    QCOMPARE(view->scale(), theme::zoomPan::KeyZoomStep);
    QCOMPARE(view->transform().map(middle), middle);
    const QPointF before = view->transform().map(QPointF(0, 0));
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(view->transform().map(QPointF(0, 0)), before + QPointF(theme::zoomPan::KeyPanStep, 0));
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->transform().map(QPointF(0, 0)).y(), before.y() - theme::zoomPan::KeyPanStep);
    QTest::keyClick(view, Qt::Key_Minus);
    QCOMPARE(view->scale(), 1.0);
    QTest::keyClick(view, Qt::Key_Plus);
    QTest::keyClick(view, Qt::Key_0);
    QCOMPARE(view->transform(), QTransform());
}

void TestZoomPanView::fittedInsideItsMargin()
{
    const theme::ZoomLimits &limits = theme::style::NoteImageCardZoom;
    ZoomPanView view(limits);
    view.resize(kView);
    view.setImage(plainPicture({1000, 500}));  // wider than the view: fitted to its width less the margins
    QImage shot(kView, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    view.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const int m = limits.fitMargin;
    QCOMPARE(view.pictureRect(), QRectF(m, 150 - (400 - 2 * m) / 4.0, 400 - 2 * m, (400 - 2 * m) / 2.0));
    QCOMPARE(shot.pixelColor(m + 2, 150), QColor(Qt::red));
    QCOMPARE(qAlpha(shot.pixel(m - 2, 150)), 0);
    QCOMPARE(qAlpha(shot.pixel(200, 150 - (400 - 2 * m) / 4 - 3)), 0);
}

// A 4000-pixel picture of one-pixel black and white stripes fitted into 400 pixels: drawn straight from the full
// picture, smooth scaling reads two neighbours of every tenth stripe and shows a random mix of black and white
// bands; drawn from its halved copies it is an even grey.
void TestZoomPanView::largePictureShrinksWithoutSkippingLines()
{
    QImage stripes(4000, 3000, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x) {
        const QRgb colour = x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, colour);
    }
    ZoomPanView view(theme::style::FullscreenImageZoom);
    view.resize(kView);
    view.setImage(stripes);
    QImage shot(kView, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    view.render(&shot);
    const int y = 150;
    for (int x = 10; x < 390; x += 7)
        QVERIFY2(qAbs(qGray(shot.pixel(x, y)) - 128) < 48, qPrintable(QStringLiteral("grey %1 at x %2").arg(qGray(shot.pixel(x, y))).arg(x)));
}

QTEST_MAIN(TestZoomPanView)
#include "TestZoomPanView.moc"
