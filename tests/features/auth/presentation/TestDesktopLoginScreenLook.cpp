/*
 * Renders the login window on fake services and judges the pixels: the scaled canvas against the
 * design-size picture, the Korean glyphs, and a message dialog over a shrunken canvas. The tests
 * get their window and picture from shoot(), which replaces m_window, lets the layout settle and
 * grabs the page. The theme and fonts must be applied to the application first, which
 * initTestCase() does from the directory in VELMORA_BIN_DIR; the logo comes from
 * VELMORA_SOURCE_DIR. Pictures are also saved beside the test binary for looking at by eye.
 */
#include "FakeLoginServices.h"
#include "LoginWindow.h"
#include "MouseClick.h"

#include "theme/DesktopTheme.h"
#include "theme/WidgetStyle.h"
#include "widgets/BrandMark.h"
#include "widgets/DesignCanvas.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QRawFont>
#include <QTest>

#include <stdexcept>

namespace {

// Covers single letters as well as whole syllables: ㄱ (U+3131) falls in the second range, 벨
// (U+BCA8) in the fourth.
bool isHangul(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xD7B0 && c <= 0xD7FF);
}

QImage renderText(const QString &text, const QFont &font)
{
    const QFontMetrics fm(font);
    QImage image(fm.horizontalAdvance(text) + 4, fm.height() + 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    // drawText() takes the baseline, so the ascent is added to keep the tops of the letters inside
    // the 2-pixel margin.
    p.drawText(2, 2 + fm.ascent(), text);
    return image;
}

// Mean difference of two equally sized images, per channel, 0..255.
double meanDifference(const QImage &a, const QImage &b)
{
    // One common format drops alpha, so only the three colour channels are compared.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Two pictures that differ by 30 in red alone give 30 / 3 = 10. Empty pictures give 0 / 0, a
    // NaN, which also fails the caller's "< 8".
    return sum / (3.0 * x.width() * x.height());
}

// One file per window size: a later shot of the same size overwrites the earlier one.
QString shotPath(const QSize &size)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/login-%1x%2.png").arg(size.width()).arg(size.height());
}

} // namespace

// The login screen as it is drawn, headless, with the app's theme and its bundled Korean fonts.
class TestDesktopLoginScreenLook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void canvasScalesWithTheWindow_data();
    void canvasScalesWithTheWindow();
    void koreanTextHasGlyphs();
    void messageDialogInWindowPixels();

private:
    // `kept` receives a pointer that m_window still owns; the next shoot() leaves it dangling.
    QImage shoot(const QSize &size, LoginWindow **kept = nullptr);

    // Declared before m_window, so it is destroyed after the window built on its services.
    FakeLoginServices m_fake;
    std::unique_ptr<LoginWindow> m_window;
};

void TestDesktopLoginScreenLook::initTestCase()
{
    const QString fonts = qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/data/app_assets/assets/fonts/");
    QVERIFY(QFile::exists(fonts + QStringLiteral("NanumGothic-Regular.ttf")));
    buildDesktopTheme().apply(*qApp, fonts + QStringLiteral("NanumGothic-Regular.ttf"),
                              fonts + QStringLiteral("NanumGothic-Bold.ttf"));
}

QImage TestDesktopLoginScreenLook::shoot(const QSize &size, LoginWindow **kept)
{
    m_window = std::make_unique<LoginWindow>(m_fake.services(), size);
    m_window->form()->brandMark()->setLogo(
        QImage(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets/logo-transparent.png")));
    // A window that never appears gives a null image and leaves `kept` untouched, which is why
    // callers start from nullptr and check it.
    if (!QTest::qWaitForWindowExposed(&m_window->page))
        return {};
    // Pending layout requests are delivered first, so that the grab shows final positions and not
    // those of a half-finished layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QImage shot = m_window->page.grab().toImage();
    shot.save(shotPath(size));
    if (kept)
        *kept = m_window.get();
    return shot;
}

void TestDesktopLoginScreenLook::canvasScalesWithTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    // 1088 / 1450 and 668 / 890 are both about 0.75, so hardly any bar is left on either axis.
    QTest::newRow("three quarters of the design size") << QSize(1088, 668);
    // 700 / 890 is about 0.79 and 1600 / 1450 about 1.10: the height limits the scale, and the
    // canvas is about 1140 wide in a window of 1600.
    QTest::newRow("wide window, bars beside") << QSize(1600, 700);
}

void TestDesktopLoginScreenLook::canvasScalesWithTheWindow()
{
    QFETCH(QSize, window);
    // The image is held by value, so it survives the second shoot(), which destroys the window it
    // was taken from.
    const QImage design = shoot(DesignCanvas::designSize());
    QCOMPARE(design.size(), DesignCanvas::designSize());
    QCOMPARE(m_window->login->canvas()->scaleFactor(), 1.0);

    LoginWindow *w = nullptr;
    const QImage scaled = shoot(window, &w);
    QVERIFY(w);
    const double scale = DesignCanvas::fitScale(window);
    QCOMPARE(w->login->canvas()->scaleFactor(), scale);
    const QRect canvas = w->login->canvas()->canvasRect().toAlignedRect();
    // toAlignedRect() grows a fractional rectangle outwards to whole pixels, hence the tolerance
    // of 2.
    QVERIFY2(std::abs(canvas.width() - 1450 * scale) <= 2 && std::abs(canvas.height() - 890 * scale) <= 2,
             qPrintable(QStringLiteral("%1x%2").arg(canvas.width()).arg(canvas.height())));

    // The scaled screen is the design drawn smaller: compare it with the full-size shot scaled down.
    const QRect inside = canvas.intersected(QRect(QPoint(0, 0), window)).adjusted(2, 2, -2, -2);
    // `inside` is in window coordinates; moving it by the canvas's corner turns it into a part of
    // the shrunken design. Its 2-pixel inset keeps the blended edges out of the comparison.
    const QImage expected = design.scaled(canvas.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .copy(inside.translated(-canvas.topLeft()));
    const double difference = meanDifference(scaled.copy(inside), expected);
    // Text drawn small is not the same as text drawn large and smoothed down, so a mean difference
    // below 8 of 255 passes.
    QVERIFY2(difference < 8, qPrintable(QString::number(difference)));

    // Beside the canvas: the page colour.
    if (canvas.left() > 2)
        QCOMPARE(scaled.pixelColor(1, window.height() / 2), theme::color(theme::Color::PageBg));
}

void TestDesktopLoginScreenLook::koreanTextHasGlyphs()
{
    LoginWindow *w = nullptr;
    const QImage shot = shoot(DesignCanvas::designSize(), &w);
    QVERIFY(w);
    int checked = 0;
    for (QLabel *label : w->login->canvas()->content()->findChildren<QLabel *>()) {
        const QString text = label->text();
        // The face that draws the Korean of this label's font must hold every Hangul letter in it.
        const QRawFont korean = QRawFont::fromFont(label->font(), QFontDatabase::Korean);
        QVERIFY2(korean.isValid(), qPrintable(text));
        for (const char32_t c : text.toUcs4())
            if (isHangul(c))
                QVERIFY2(korean.supportsCharacter(c), qPrintable(QStringLiteral("%1 in %2 (%3)")
                                                                     .arg(QString::number(c, 16), text, korean.familyName())));
        ++checked;
    }
    // Without a minimum, a search that found no labels would pass the loop without checking
    // anything.
    QVERIFY(checked >= 5);

    // Drawn, the heading's letters are glyphs, not the missing-glyph box that unknown characters get.
    const QFont heading = w->form()->heading()->font();
    const QImage box = renderText(QString(QChar(0x0378)), heading);  // unassigned: always the missing glyph
    for (const QString &letter : {QStringLiteral("벨"), QStringLiteral("모"), QStringLiteral("ㄱ")})
        QVERIFY2(renderText(letter, heading) != box, qPrintable(letter));

    // And the screen shows the heading: dark ink where it stands.
    const QRect area(w->form()->heading()->mapTo(w->login->canvas()->content(), QPoint(0, 0)),
                     w->form()->heading()->size());
    // At the design size the scale is 1, so positions in the canvas content can be used directly
    // as pixels of the shot.
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(shot.pixel(x, y)) < 96;
    // More than a twentieth of the area must be dark: a heading of 400 x 40 needs over 800 such
    // pixels.
    QVERIFY2(ink > area.width() * area.height() / 20, qPrintable(QString::number(ink)));
}

void TestDesktopLoginScreenLook::messageDialogInWindowPixels()
{
    // A small window: the canvas shrinks, the dialog over it keeps its size and stands centred.
    LoginWindow *w = nullptr;
    (void)shoot(QSize(900, 560), &w);
    QVERIFY(w);
    QVERIFY(mouse_click::click(w->form()->googleButton()));
    // Failing the newest browser sign-in opens the message within this call; the next line checks
    // for it without waiting.
    m_fake.browserSignIns.back()->fail(std::runtime_error("no browser"));
    QCOMPARE(w->overlay->openDialogs(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QWidget *card = w->overlay->topDialog();
    QCOMPARE(card->width(), theme::dialog::Width);
    const QRect onPage(card->mapTo(&w->page, QPoint(0, 0)), card->size());
    // Integer centres may be one off: a card 400 wide on a page of 900 spans 250 to 649, its
    // centre is 449, and half the page is 450.
    QVERIFY(std::abs(onPage.center().x() - w->page.width() / 2) <= 1);
    QVERIFY(std::abs(onPage.center().y() - w->page.height() / 2) <= 1);
    const QImage shot = w->page.grab().toImage();
    shot.save(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/login-message.png"));
    // A dialog that was placed but not painted would show the login form's colours here.
    QCOMPARE(shot.pixelColor(onPage.center()), theme::color(theme::Color::SurfaceBg));
}

QTEST_MAIN(TestDesktopLoginScreenLook)
#include "TestDesktopLoginScreenLook.moc"
