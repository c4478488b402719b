#include "features/workspace/presentation/widgets/detail/WaveformPainter.h"
#include "theme/Tokens.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QImage painted(const WaveformPainter &painter, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

// The colour at the middle of bar i (its centre line, halfway down).
QColor barColour(const QImage &image, int i)
{
    return image.pixelColor(8 * i + 2, image.height() / 2);
}

} // namespace

// The waveform drawn from a file name: how many bars, which are played, and that a name always looks the same.
class TestWaveformPainter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void barCount_data();
    void barCount();
    void halfOfTwentyBarsPlayed();
    void shapeComesFromTheName();
    void barLengthsFollowTheSine();
};

void TestWaveformPainter::barCount_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("bars");
    QTest::newRow("40 px still draws 8 bars, the last ones past the edge") << 40.0 << 8;
    QTest::newRow("one bar every 8 px") << 160.0 << 20;
    QTest::newRow("a part of a step draws no bar") << 167.9 << 20;
    QTest::newRow("no width at all") << 0.0 << 8;
}

void TestWaveformPainter::barCount()
{
    QFETCH(double, width);
    QFETCH(int, bars);
    QCOMPARE(WaveformPainter::barCount(width), bars);
}

void TestWaveformPainter::halfOfTwentyBarsPlayed()
{
    const QImage image = painted(WaveformPainter(7, 0.5), QSize(160, 42));
    const QColor played = theme::color(theme::Color::WavePlayed);
    const QColor toCome = theme::color(theme::Color::WaveUnplayed);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(barColour(image, i), i < 10 ? played : toCome);
    // Progress outside 0..1 is clamped, not a wrap or a blank waveform.
    const QImage over = painted(WaveformPainter(7, 1.4), QSize(160, 42));
    QCOMPARE(barColour(over, 19), played);
    const QImage under = painted(WaveformPainter(7, -0.3), QSize(160, 42));
    QCOMPARE(barColour(under, 0), toCome);
}

void TestWaveformPainter::shapeComesFromTheName()
{
    // Two recordings of the same file name share a waveform, in this run and the next: the seed is the one the
    // name gave when the test was written, not a hash salted anew at every start.
    const int seed = WaveformPainter::seedFor(u"20250307090500.mp3"_s);
    QCOMPARE(seed, 120565509);
    QCOMPARE(WaveformPainter(seed, 0).phase(), int(std::abs(qint64(seed)) % 17));
    QVERIFY(WaveformPainter(seed, 0).phase() >= 0 && WaveformPainter(seed, 0).phase() < 17);
    QCOMPARE(painted(WaveformPainter(seed, 0.3), QSize(200, 42)),
             painted(WaveformPainter(WaveformPainter::seedFor(u"20250307090500.mp3"_s), 0.3), QSize(200, 42)));
    // A negative seed takes its absolute value: -20 is phase 3, as 20 is.
    QCOMPARE(WaveformPainter(-20, 0).phase(), 3);
    QCOMPARE(WaveformPainter(20, 0).phase(), 3);
}

void TestWaveformPainter::barLengthsFollowTheSine()
{
    const WaveformPainter painter(0, 0);  // phase 0
    // Bar 0: sin 0 = 0, so ((0 + 1) / 2 * (42 - 10) + 8) / 2 = 12.
    QCOMPARE(painter.halfLength(0, 42), 12.0);
    // Bar 2: sin(1.64) in radians, nearly 1: close to the longest, (32 + 8) / 2 = 20.
    QVERIFY(std::abs(painter.halfLength(2, 42) - ((std::sin(1.64) + 1) / 2 * 32 + 8) / 2) < 1e-9);
    QVERIFY(painter.halfLength(2, 42) > 19.9);
    // The phase shifts the shape: phase 3 starts where phase 0 is at bar 3.
    QCOMPARE(WaveformPainter(3, 0).halfLength(0, 42), painter.halfLength(3, 42));
}

QTEST_MAIN(TestWaveformPainter)
#include "TestWaveformPainter.moc"
