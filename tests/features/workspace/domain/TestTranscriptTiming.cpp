/*
 * Checks two pure helpers of a transcript player: which line belongs to a playback position, and
 * how a time is written as minutes and seconds. Each test is a pair of slots, where the one ending
 * in _data fills a table and Qt Test runs the other once per row. Times travel through the tables
 * as plain qint64 milliseconds and become chrono values only at the call.
 */
#include "features/workspace/domain/TranscriptTiming.h"

#include <QTest>

using namespace std::chrono_literals;
using Lines = QList<DesktopAiTranscriptSegment>;

// The tables hold whole lists, and Qt Test stores columns through the meta-type system, so the
// list type is declared to it. The macro has to stand at global scope, outside the namespace
// below.
Q_DECLARE_METATYPE(Lines)

namespace {

// Only the start varies. The other arguments are fixed, because the rows differ in nothing but
// start times.
DesktopAiTranscriptSegment line(std::chrono::milliseconds start)
{
    return DesktopAiTranscriptSegment(QStringLiteral("A"), QStringLiteral("..."), start, std::nullopt);
}

} // namespace

// The line that plays at a position, and how a time reads beside a line or on the player.
class TestTranscriptTiming : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void segmentIndex_data();
    void segmentIndex();
    void formatDuration_data();
    void formatDuration();
};

void TestTranscriptTiming::segmentIndex_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<qint64>("positionMs");
    QTest::addColumn<int>("expected");
    // Starts at 1, 5 and 9 s, so the expected indexes 0, 1 and 2 follow from the position alone.
    const Lines three{line(1'000ms), line(5'000ms), line(9'000ms)};
    QTest::newRow("no lines: none") << Lines{} << qint64(0) << -1;
    QTest::newRow("before the first line still selects it") << three << qint64(0) << 0;
    QTest::newRow("a line that starts now is playing, not the one before") << three << qint64(5'000) << 1;
    QTest::newRow("a millisecond before a start stays on the line before") << three << qint64(4'999) << 0;
    QTest::newRow("past the last start: the last line") << three << qint64(60'000) << 2;
    // Counting from the end, the first line met that has started wins, whatever the order of the others.
    QTest::newRow("lines out of order: the last one that has begun")
        << Lines{line(0ms), line(8'000ms), line(2'000ms)} << qint64(3'000) << 2;
}

void TestTranscriptTiming::segmentIndex()
{
    QFETCH(Lines, lines);
    QFETCH(qint64, positionMs);
    QFETCH(int, expected);
    QCOMPARE(TranscriptTiming::segmentIndexForPosition(lines, std::chrono::milliseconds(positionMs)), expected);
}

void TestTranscriptTiming::formatDuration_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("00:00");
    // 59,900 ms holds 59 whole seconds, and the remaining 900 ms are dropped.
    QTest::newRow("59.9 s is cut, not rounded up") << qint64(59'900) << QStringLiteral("00:59");
    QTest::newRow("75 s") << qint64(75'000) << QStringLiteral("01:15");
    // 3,725,000 ms is 3,725 s, which is 62 x 60 + 5.
    QTest::newRow("62 minutes stay minutes, no hour part") << qint64(3'725'000) << QStringLiteral("62:05");
    QTest::newRow("100 minutes take three digits") << qint64(6'000'000) << QStringLiteral("100:00");
    QTest::newRow("a negative time reads as zero") << qint64(-3'000) << QStringLiteral("00:00");
}

void TestTranscriptTiming::formatDuration()
{
    QFETCH(qint64, ms);
    QFETCH(QString, expected);
    QCOMPARE(TranscriptTiming::formatDuration(std::chrono::milliseconds(ms)), expected);
}

QTEST_GUILESS_MAIN(TestTranscriptTiming)
#include "TestTranscriptTiming.moc"
