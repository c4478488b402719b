/*
 * Checks three pieces of a regeneration that need neither a backend nor an event loop: the easing
 * arithmetic, the JSON built from transcript lines, and the mapping from an exception to a
 * sentence. Tables feed single calls, and one simulation chains the easing step over hundreds of
 * ticks, handing each result to the next call. The easing takes the current progress and the last
 * reported value as arguments, so a caller has to keep both between ticks.
 */
#include "features/workspace/regenerate/DesktopRegenerateError.h"
#include "features/workspace/regenerate/RegenerationEasing.h"
#include "features/workspace/regenerate/RegenerationFailure.h"
#include "features/workspace/regenerate/RegenerationRequest.h"
#include "services/backend/BackendError.h"

#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using json::Json;

// Lets the segment type travel through the meta-type system, which addColumn and QFETCH use to
// store and read the lists of lines.
Q_DECLARE_METATYPE(DesktopAiTranscriptSegment)

// The pure steps of a summary regeneration: the eased progress, the lines the request carries, and what the user
// reads of a failure.
class TestRegenerationSteps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextStage_data();
    void nextStage();
    void easingStep_data();
    void easingStep();
    void easingNeverClaimsAStageEarly();
    void requestLines_data();
    void requestLines();
    void failureSentence_data();
    void failureSentence();
};

void TestRegenerationSteps::nextStage_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("stage");
    // The stages are 10, 60, 90 and 100, and one counts as reached from half a point below: 9.4 +
    // 0.5 is still under 10, while 9.5 + 0.5 meets it, so the aim moves to 60. At the top there is
    // nothing further, so 99.6 stays with 100.
    QTest::newRow("nothing yet: the first stage") << 0.0 << 10.0;
    QTest::newRow("half a point below a boundary still aims at it") << 9.4 << 10.0;
    QTest::newRow("half a point below counts as reached") << 9.5 << 60.0;
    QTest::newRow("a report of 60 aims at 90") << 60.0 << 90.0;
    QTest::newRow("past 99.5 there is only 100") << 99.6 << 100.0;
}

void TestRegenerationSteps::nextStage()
{
    QFETCH(double, x);
    QFETCH(double, stage);
    QCOMPARE(RegenerationEasing::nextStage(x), stage);
}

void TestRegenerationSteps::easingStep_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("target");
    QTest::addColumn<double>("next");
    // With a report ahead, the step is a tenth of the gap but at least 0.4, cut off at the report.
    // From 9.0 to 10 a tenth is only 0.1, so 0.4 applies and gives 9.4; from 9.8 it would give
    // 10.2, so the result is held at 10.
    QTest::newRow("a report: a tenth of the gap") << 0.0 << 60 << 6.0;
    QTest::newRow("a report close by: at least 0.4") << 9.0 << 10 << 9.4;
    QTest::newRow("never past the report") << 9.8 << 10 << 10.0;
    // Without a report ahead, the bar creeps by 1.5 % of the way to a ceiling 0.8 under the next
    // stage: 9.2 × 0.015 = 0.138 from zero, and 49.2 × 0.015 = 0.738 from 10.
    QTest::newRow("no report yet: creeps toward 9.2") << 0.0 << 0 << 0.138;
    // Here 1.5 % of the remaining 0.2 would be 0.003, so the least step of 0.02 applies.
    QTest::newRow("creeping takes at least 0.02") << 9.0 << 0 << 9.02;
    QTest::newRow("creeping stops at 9.2") << 9.185 << 0 << 9.2;
    QTest::newRow("at 9.2 nothing moves") << 9.2 << 0 << 9.2;
    QTest::newRow("after 10 the ceiling is 59.2") << 10.0 << 10 << 10.738;
    QTest::newRow("after 60 the ceiling is 89.2") << 60.0 << 60 << 60.438;
    QTest::newRow("after 90 the ceiling is 99.2") << 90.0 << 90 << 90.138;
    QTest::newRow("done stays done") << 100.0 << 100 << 100.0;
    // Progress 30 is past the report of 10, so it neither falls back nor waits: the next stage
    // from 30 is 60, the ceiling 59.2, and 29.2 × 0.015 = 0.438 is added.
    QTest::newRow("ahead of a report, it creeps toward the report's stage") << 30.0 << 10 << 30.438;
    // The ceiling of 59.2 is only 0.005 away, less than the 0.01 that counts as a change, so the
    // old value comes back.
    QTest::newRow("a change under 0.01 is no change") << 59.195 << 10 << 59.195;
    QTest::newRow("landing on the report is taken, however small")
        << 9.995 << 10 << 10.0;  // else the bar stalls under 10 and never creeps on
}

void TestRegenerationSteps::easingStep()
{
    QFETCH(double, progress);
    QFETCH(int, target);
    // The expected values are decimal fractions that a double cannot hold exactly, hence the small
    // tolerance instead of an exact match.
    QFETCH(double, next);
    QVERIFY2(qAbs(RegenerationEasing::step(progress, target) - next) < 1e-9,
             qPrintable(QString::number(RegenerationEasing::step(progress, target), 'f', 6)));
}

void TestRegenerationSteps::easingNeverClaimsAStageEarly()
{
    // Reports of 10, 60 and 100 arrive long apart; 60 ms ticks in between.
    struct Report
    {
        int tick;
        int value;
        double ceilingBefore;
    };
    // Each ceiling belongs to the report before it, not to the value about to arrive: ahead of the
    // 100 the last report is 60, so the next stage is 90 and the ceiling 89.2.
    const Report reports[] = {{200, 10, 9.2}, {1200, 60, 59.2}, {1800, 100, 89.2}};
    double progress = 0;
    int target = 0;
    // Counts on across the reports and is not reset, so the report ticks are absolute: the second
    // stretch runs from tick 200 to 1200.
    int tick = 0;
    for (const Report &report : reports) {
        // The highest value of the stretch is checked and not the last one, so a bar that overshot
        // and then came back would still fail.
        double highest = 0;
        for (; tick < report.tick; ++tick) {
            progress = RegenerationEasing::step(progress, target);
            highest = std::max(highest, progress);
        }
        QVERIFY2(highest <= report.ceilingBefore + 1e-9,
                 qPrintable(u"%1 before the report of %2"_s.arg(highest).arg(report.value)));
        // Close under the ceiling by the time the report comes: the bar kept moving.
        QVERIFY2(highest > report.ceilingBefore - 1.0, qPrintable(QString::number(highest)));
        target = report.value;
    }
    // The last report is caught up with quickly: well within a second and a half.
    for (int i = 0; i < 25; ++i)
        progress = RegenerationEasing::step(progress, target);
    // 25 ticks of 60 ms make 1.5 s. From about 89 the steps start near 1.1 and shrink with the
    // gap; once it is under 4, the least step of 0.4 closes it in at most ten more ticks.
    QCOMPARE(progress, 100.0);
}

void TestRegenerationSteps::requestLines_data()
{
    QTest::addColumn<QList<DesktopAiTranscriptSegment>>("lines");
    QTest::addColumn<DesktopTranscriptOverrideStore::SpeakerNames>("names");
    QTest::addColumn<QString>("expected");
    using Names = DesktopTranscriptOverrideStore::SpeakerNames;
    QTest::newRow("no end: the start stands for it")
        << QList{DesktopAiTranscriptSegment(u"s1"_s, u"안녕하세요"_s, 4'000ms, std::nullopt)} << Names{}
        << uR"([{"speaker":"s1","text":"안녕하세요","start_time":4.0,"end_time":4.0}])"_s;
    QTest::newRow("1 min 23.456 s is 83.456")
        << QList{DesktopAiTranscriptSegment(u"s1"_s, u"네"_s, 83'456ms, 85'000ms)} << Names{}
        << uR"([{"speaker":"s1","text":"네","start_time":83.456,"end_time":85.0}])"_s;
    QTest::newRow("a named speaker by name, another by id, in order")
        << QList{DesktopAiTranscriptSegment(u"s1"_s, u"하나"_s, 0ms, 1'000ms),
                 DesktopAiTranscriptSegment(u"s2"_s, u"둘"_s, 1'000ms, 2'000ms)}
        << Names{{u"s1"_s, u"박 팀장"_s}}
        << uR"([{"speaker":"박 팀장","text":"하나","start_time":0.0,"end_time":1.0},)"
           uR"({"speaker":"s2","text":"둘","start_time":1.0,"end_time":2.0}])"_s;
}

// Both sides pass through dump(), so spacing in the expected text does not matter, but a time sent
// as the integer 4 would differ from 4.0.
void TestRegenerationSteps::requestLines()
{
    QFETCH(QList<DesktopAiTranscriptSegment>, lines);
    QFETCH(DesktopTranscriptOverrideStore::SpeakerNames, names);
    QFETCH(QString, expected);
    // Compared as written: the keys in this order, the times as real numbers.
    QCOMPARE(QString::fromStdString(RegenerationRequest::lines(lines, names).dump()),
             QString::fromStdString(Json::parse(expected.toStdString()).dump()));
}

namespace {

// Selects which exception failureSentence builds. The table carries it as an int, so the enum
// needs no meta-type declaration.
enum class Thrown { Regenerate, Backend, Other };

} // namespace

void TestRegenerationSteps::failureSentence_data()
{
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cancelRequested");
    QTest::addColumn<QString>("shown");  // empty: nothing shown
    // Taken from the code under test, so these rows check when the general sentence is chosen and
    // not how it is worded.
    const QString general = RegenerationFailure::general();
    const int regen = int(Thrown::Regenerate);
    QTest::newRow("a refusal without detail") << regen << u"요약 재생성 요청 실패 (500)"_s << false << general;
    QTest::newRow("a refusal's detail as it is") << regen << u"전사 내용이 비어 있어 요약을 다시 만들 수 없습니다."_s
                                                 << false << u"전사 내용이 비어 있어 요약을 다시 만들 수 없습니다."_s;
    QTest::newRow("no job id") << regen << u"요약 재생성 작업 ID를 받지 못했습니다."_s << false << general;
    QTest::newRow("the deadline as it is") << regen << u"요약 재생성 시간이 초과되었습니다."_s << false
                                           << u"요약 재생성 시간이 초과되었습니다."_s;
    QTest::newRow("the job's failure as it is") << regen << u"요약 재생성에 실패했습니다."_s << false
                                                << u"요약 재생성에 실패했습니다."_s;
    QTest::newRow("no result as it is") << regen << u"요약 재생성 결과를 받지 못했습니다."_s << false
                                        << u"요약 재생성 결과를 받지 못했습니다."_s;
    // Two separate ways to silence a failure: the marker text works without the flag, and the flag
    // hides a message that is shown in a row above.
    QTest::newRow("the cancelled marker shows nothing") << regen << u"__regen_cancelled__"_s << false << QString();
    QTest::newRow("a cancel asked for shows nothing") << regen << u"요약 재생성에 실패했습니다."_s << true << QString();
    QTest::newRow("\"Exception: \" taken off") << regen << u"Exception: 서버 점검 중입니다."_s << false
                                               << u"서버 점검 중입니다."_s;
    // Only blanks remain after the prefix. That still counts as a failure to report, so the
    // general sentence appears and not silence.
    QTest::newRow("empty once \"Exception: \" is off") << regen << u"Exception:   "_s << false << general;
    // The limit of 120 is inclusive and counts QString's UTF-16 units; each of these letters is
    // one unit, though three bytes in UTF-8.
    QTest::newRow("120 units as it is") << regen << QString(120, u'가') << false << QString(120, u'가');
    QTest::newRow("121 units: the general sentence") << regen << QString(121, u'가') << false << general;
    // The text is short enough to pass the length limit, so it is the exception's type that keeps
    // it from being shown.
    QTest::newRow("a network failure: the client's English is not shown")
        << int(Thrown::Backend) << u"Connection refused"_s << false << general;
    QTest::newRow("anything else") << int(Thrown::Other) << u"boom"_s << false << general;
}

void TestRegenerationSteps::failureSentence()
{
    QFETCH(int, thrown);
    QFETCH(QString, message);
    QFETCH(bool, cancelRequested);
    QFETCH(QString, shown);
    std::exception_ptr error;
    switch (Thrown(thrown)) {
    case Thrown::Regenerate: error = std::make_exception_ptr(DesktopRegenerateError(message)); break;
    case Thrown::Backend:
        error = std::make_exception_ptr(BackendError(BackendError::Kind::Network, BackendError::Area::Rest, message));
        break;
    case Thrown::Other: error = std::make_exception_ptr(std::runtime_error(message.toStdString())); break;
    }
    const std::optional<QString> sentence = RegenerationFailure::sentence(error, cancelRequested);
    QCOMPARE(sentence.value_or(QString()), shown);
    // The comparison above cannot tell an absent sentence from an empty one. This one can: where
    // nothing is to be shown, the optional itself must be empty.
    QCOMPARE(sentence.has_value(), !shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestRegenerationSteps)
#include "TestRegenerationSteps.moc"
