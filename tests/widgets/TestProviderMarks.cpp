#include "theme/WidgetStyle.h"
#include "widgets/AppleMark.h"
#include "widgets/GoogleMark.h"

#include <QTest>

#include <algorithm>
#include <cmath>

class TestProviderMarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void googleColoursByAngle_data();
    void googleColoursByAngle();
    void appleIsANearBlackSilhouette();
};

namespace {

constexpr double kSide = 190;

// The middle of the ring's stroke at an angle measured clockwise from +x (y grows downwards).
QPointF onRing(double degrees)
{
    const double stroke = 0.18 * kSide, radius = (kSide - stroke) / 2, rad = degrees * M_PI / 180;
    return {kSide / 2 + radius * std::cos(rad), kSide / 2 + radius * std::sin(rad)};
}

} // namespace

void TestProviderMarks::googleColoursByAngle_data()
{
    // Points of a 190 x 190 mark. A ring drawn counter-clockwise would swap blue with red and green with yellow;
    // one filled to the centre would paint the hollow; a round-capped bar would miss the bar's outer corner.
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("color");   // a theme::Color, or -1 for the background
    QTest::newRow("blue, lower right") << onRing(40) << int(theme::Color::GoogleBlue);
    QTest::newRow("blue, towards the bottom") << onRing(70) << int(theme::Color::GoogleBlue);
    QTest::newRow("green, lower left") << onRing(140) << int(theme::Color::GoogleGreen);
    QTest::newRow("yellow, left") << onRing(220) << int(theme::Color::GoogleYellow);
    QTest::newRow("red, top") << onRing(292) << int(theme::Color::GoogleRed);
    QTest::newRow("red, upper right") << onRing(315) << int(theme::Color::GoogleRed);
    QTest::newRow("bar") << QPointF(0.72 * kSide, 0.51 * kSide) << int(theme::Color::GoogleBlue);
    QTest::newRow("bar's square corner") << QPointF(0.92 * kSide + 14, 0.51 * kSide + 14)
                                         << int(theme::Color::GoogleBlue);
    QTest::newRow("hollow left of centre") << QPointF(60, 95) << -1;
    QTest::newRow("hollow above the bar") << QPointF(120, 60) << -1;
}

void TestProviderMarks::googleColoursByAngle()
{
    QFETCH(QPointF, point);
    QFETCH(int, color);
    GoogleMark mark;
    QCOMPARE(mark.size(), QSize(19, 19));
    mark.setFixedSize(int(kSide), int(kSide));
    const QImage image = mark.grab().toImage();
    const QColor expected = color < 0 ? image.pixelColor(0, 0) : theme::color(theme::Color(color));
    const QColor actual = image.pixelColor(point.toPoint());
    // Inside a stroke the colour is exact but for the rasteriser's last bit of coverage.
    const int distance = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                                   std::abs(actual.blue() - expected.blue())});
    QVERIFY2(distance <= 2, qPrintable(actual.name() + QStringLiteral(" instead of ") + expected.name()));
}

void TestProviderMarks::appleIsANearBlackSilhouette()
{
    AppleMark mark;
    QCOMPARE(mark.size(), QSize(21, 21));
    mark.setFixedSize(210, 210);
    const QImage image = mark.grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    int ink = 0, solid = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ink += c != background;
            solid += c == theme::color(theme::Color::Primary);
        }
    const double area = 210.0 * 210.0;
    // A filled apple covers roughly half its square: neither an empty paint nor a filled box.
    QVERIFY2(solid > 0.4 * area && ink < 0.75 * area, qPrintable(QStringLiteral("%1 / %2").arg(solid).arg(ink)));
    // The bite: the right flank at mid height is cut away while the left one is whole.
    QCOMPARE(image.pixelColor(20, 90), theme::color(theme::Color::Primary));
    QCOMPARE(image.pixelColor(189, 90), background);
}

QTEST_MAIN(TestProviderMarks)
#include "TestProviderMarks.moc"
