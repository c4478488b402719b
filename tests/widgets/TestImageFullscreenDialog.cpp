/*
 * Opens the full-screen image dialog over a real page and checks its geometry, painted colours,
 * zoom limit and ways of closing. The first test reads pixels from a grab of the page, then
 * resizes the page and zooms with wheel events. The second runs one closing action per table row
 * through real mouse clicks or key presses. It expects the host to drop the dialog at once and the
 * object to be destroyed after posted events have run.
 */
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "PositiveWait.h"
#include "theme/WidgetStyle.h"
#include "widgets/CircleIconButton.h"
#include "widgets/ImageFullscreenDialog.h"
#include "widgets/OverlayHost.h"
#include "widgets/ZoomPanView.h"

#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace {

// A window of known size and colour, since the backdrop check computes its expected shade from
// white. The host and the owner are children of the page and go with it.
struct Page
{
    Page()
    {
        page.resize(900, 600);
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, Qt::white);
        page.setPalette(palette);
        host = new OverlayHost(&page);
        owner = new QWidget(&page);
        page.show();
    }
    QWidget page;
    OverlayHost *host = nullptr;
    QWidget *owner = nullptr;
};

// The picture is wider in shape than the panel it is fitted into, which leaves the black band
// above it that the pixel check looks for.
QImage picture()
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    return image;
}

using Close = std::function<void(Page &, ImageFullscreenDialog *)>;

} // namespace

Q_DECLARE_METATYPE(Close)

class TestImageFullscreenDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void coversTheWindowInsideItsInset();
    void closes_data();
    void closes();
};

void TestImageFullscreenDialog::coversTheWindowInsideItsInset()
{
    Page p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    ImageFullscreenDialog *dialog = ImageFullscreenDialog::open(p.owner, picture(), QStringLiteral("마인드맵 이미지"));
    QVERIFY(dialog);
    const int inset = theme::imageFullscreen::Inset;
    QCOMPARE(dialog->geometry(), p.page.rect().adjusted(inset, inset, -inset, -inset));
    const QImage shot = p.page.grab().toImage();
    // The backdrop: white under black at 87 percent; the panel black; the picture yellow in the middle.
    const QColor backdrop = shot.pixelColor(inset / 2, inset / 2);
    // 13 percent of white shows through: 255 x 0.13 is about 33, with 2 either way for rounding.
    QVERIFY2(qAbs(backdrop.red() - 33) <= 2 && backdrop.red() == backdrop.blue(), qPrintable(backdrop.name()));
    QCOMPARE(shot.pixelColor(450, inset + 4), QColor(Qt::black));  // above the fitted picture
    QCOMPARE(shot.pixelColor(450, 300), QColor(Qt::yellow));
    QCOMPARE(dialog->viewer()->accessibleName(), QStringLiteral("마인드맵 이미지"));

    // It follows the window, and its own viewer zooms to the full-screen limit of 8.
    p.page.resize(1200, 800);
    QCoreApplication::processEvents();
    QCOMPARE(dialog->geometry(), p.page.rect().adjusted(inset, inset, -inset, -inset));
    const QRect close = dialog->closeButton()->geometry();
    // QRect::topRight() is the last pixel inside the rectangle, x + width - 1, hence the extra 1
    // on the right.
    QCOMPARE(close.topRight(), QPoint(dialog->width() - 1 - theme::imageFullscreen::ButtonInset,
                                      theme::imageFullscreen::ButtonInset));
    ZoomPanView *viewer = dialog->viewer();
    // Each event is one wheel notch of 120. Thirty of them run into the limit, so the scale must
    // stop at exactly 8.0.
    for (int i = 0; i < 30; ++i) {
        QWheelEvent wheel(QPointF(300, 300), viewer->mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer, &wheel);
    }
    QCOMPARE(viewer->scale(), 8.0);
}

// Each action gets both the page and the dialog and uses what it needs. A QVERIFY that fails
// inside an action returns from that lambda alone; closes() still goes on to its own checks.
void TestImageFullscreenDialog::closes_data()
{
    QTest::addColumn<Close>("close");
    QTest::newRow("the close button") << Close([](Page &, ImageFullscreenDialog *d) {
        QVERIFY(mouse_click::click(d->closeButton()));
    });
    QTest::newRow("a click on the backdrop") << Close([](Page &p, ImageFullscreenDialog *) {
        // Five pixels from the left edge is backdrop only while the inset is larger than that.
        mouse_click::click(&p.page, Qt::LeftButton, QPoint(5, 300));
    });
    QTest::newRow("Escape") << Close([](Page &, ImageFullscreenDialog *) { keyboard_walk::press(Qt::Key_Escape); });
    QTest::newRow("Tab to the close button, then Enter") << Close([](Page &, ImageFullscreenDialog *d) {
        QVERIFY(keyboard_walk::tabTo(d->closeButton()));
        keyboard_walk::press(Qt::Key_Return);
    });
}

void TestImageFullscreenDialog::closes()
{
    QFETCH(Close, close);
    Page p;
    // Active, not merely exposed: the key presses go to the focused widget, and there is none
    // without an active window.
    QVERIFY(QTest::qWaitForWindowActive(&p.page));
    // The guarded pointer turns null when the dialog is destroyed, which the last check relies on.
    QPointer<ImageFullscreenDialog> dialog = ImageFullscreenDialog::open(p.owner, picture(), QStringLiteral("이미지"));
    QVERIFY(dialog);
    QVERIFY(p.host->isOpen(dialog));
    // It opens with the keys on the picture, so "+" zooms at once.
    QCOMPARE(keyboard_walk::focused(), dialog->viewer());
    close(p, dialog);
    QVERIFY(!p.host->isOpen(dialog));
    // Leaving the host and being destroyed are separate steps: the dialog is already closed here,
    // and a deferred delete is carried out only when posted events are delivered.
    positive_wait::drainPostedEvents();
    QVERIFY(!dialog);
}

QTEST_MAIN(TestImageFullscreenDialog)
#include "TestImageFullscreenDialog.moc"
