#include "theme/DesktopTheme.h"
#include "theme/WidgetStyle.h"
#include "widgets/BrandMark.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QTest>

#include <cstdlib>

namespace {

QImage renderOn(BrandMark &mark, const QColor &background)
{
    QImage image(mark.size(), QImage::Format_ARGB32);
    image.fill(background);
    QPainter p(&image);
    mark.render(&p, {}, {}, QWidget::DrawChildren);
    return image;
}

int countIn(const QImage &image, const QRect &area, const QColor &color)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

} // namespace

class TestBrandMark : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void standsOutOnItsBackground_data();
    void standsOutOnItsBackground();
    void logoFitsInsideItsSquare();
    void titleInTheExtraBoldFace();
};

void TestBrandMark::standsOutOnItsBackground_data()
{
    QTest::addColumn<bool>("light");
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("other");
    QTest::newRow("login panel: dark title and logo on white")
        << false << int(theme::Color::SurfaceBg) << int(theme::Color::Primary) << int(theme::Color::OnDark);
    QTest::newRow("sidebar: white title and logo on near-black")
        << true << int(theme::Color::SidebarBg) << int(theme::Color::OnDark) << int(theme::Color::Primary);
}

void TestBrandMark::standsOutOnItsBackground()
{
    QFETCH(bool, light);
    QFETCH(int, background);
    QFETCH(int, title);
    QFETCH(int, other);
    BrandMark mark(54, 24, light);
    QCOMPARE(mark.isLight(), light);
    const QImage logo(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets/logo-transparent.png"));
    QVERIFY(!logo.isNull());
    mark.setLogo(logo);
    mark.resize(mark.sizeHint());
    QCOMPARE(mark.height(), 54);
    QCOMPARE(mark.logoRect(), QRectF(0, 0, 54, 54));
    QCOMPARE(mark.titleRect().left(), 54.0 + 12);
    QVERIFY(mark.width() >= qCeil(mark.titleRect().right()));

    // On a grey neither variant's title colour comes near.
    const QImage image = renderOn(mark, theme::color(theme::Color::Body));
    const QRect titleArea = mark.titleRect().toAlignedRect().intersected(image.rect());
    // Weight 900 strokes are several pixels wide, so their insides carry the exact colour.
    QVERIFY(countIn(image, titleArea, theme::color(theme::Color(title))) > 50);
    QCOMPARE(countIn(image, titleArea, theme::color(theme::Color(other))), 0);

    // On the ground it sits on, the logo's bars, not a faint shadow of them: the near-black file drawn as it is on
    // the sidebar came within a few levels of its background.
    const QColor ground = theme::color(theme::Color(background));
    const QImage onGround = renderOn(mark, ground);
    const QRect logoArea = mark.logoRect().toAlignedRect();
    int contrasting = 0;
    for (int y = logoArea.top(); y <= logoArea.bottom(); ++y)
        for (int x = logoArea.left(); x <= logoArea.right(); ++x)
            contrasting += std::abs(onGround.pixelColor(x, y).lightness() - ground.lightness()) > 150;
    QVERIFY2(contrasting > logoArea.width() * logoArea.height() / 5, qPrintable(QString::number(contrasting)));
}

void TestBrandMark::logoFitsInsideItsSquare()
{
    // A wide logo keeps its proportions: full width, half height, centred in the square.
    BrandMark mark(54, 24, false);
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(theme::color(theme::Color::GoogleRed));
    mark.setLogo(wide);
    mark.resize(mark.sizeHint());
    const QColor background = theme::color(theme::Color::Body);
    const QImage image = renderOn(mark, background);
    const QColor red = theme::color(theme::Color::GoogleRed);
    QCOMPARE(image.pixelColor(27, 27), red);
    QCOMPARE(image.pixelColor(1, 27), red);
    QCOMPARE(image.pixelColor(52, 27), red);
    QCOMPARE(image.pixelColor(27, 16), red);
    QCOMPARE(image.pixelColor(27, 10), background);
    QCOMPARE(image.pixelColor(27, 44), background);
}

void TestBrandMark::titleInTheExtraBoldFace()
{
    // With the fonts the app loads at its start, "Velmora AI" is drawn in NanumGothic ExtraBold, not in the bold
    // or regular face a weight of 900 falls back to without it.
    const QString fonts = qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/data/app_assets/assets/fonts/");
    QVERIFY(QFile::exists(fonts + QStringLiteral("NanumGothic-ExtraBold.ttf")));
    buildDesktopTheme().apply(*qApp, fonts + QStringLiteral("NanumGothic-Regular.ttf"),
                              fonts + QStringLiteral("NanumGothic-Bold.ttf"),
                              fonts + QStringLiteral("NanumGothic-ExtraBold.ttf"));
    BrandMark mark(54, 24, true);
    const QFontInfo face(mark.titleFont());
    QCOMPARE(face.family(), QStringLiteral("NanumGothic"));
    QCOMPARE(face.styleName(), QStringLiteral("ExtraBold"));
    // The files name their weights a step light (bold 600, extra bold 700): taken as they stand, every text of
    // weight 700 would turn extra bold with the new face.
    for (const auto &[weight, style] :
         {std::pair{400, "Regular"}, std::pair{600, "Bold"}, std::pair{700, "Bold"}, std::pair{800, "ExtraBold"}}) {
        const theme::TextStyle text{14, weight, 1.4, theme::Color::Body};
        QCOMPARE(QFontInfo(text.font()).styleName(), QString::fromLatin1(style));
    }
}

QTEST_MAIN(TestBrandMark)
#include "TestBrandMark.moc"
