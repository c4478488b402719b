// Choosing another recording in the detail pane: the pane reset, the audio preparation and the AI load started,
// and the answer of a 10,000-line AI result (with a stored correction of as many lines) applied and shown, on
// the main thread. The services answer at once, so only the pane's own work is timed. Target: under 50 ms.
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kLines = 10'000;

QList<DesktopAiTranscriptSegment> lines(const QString &speakerPrefix)
{
    QList<DesktopAiTranscriptSegment> out;
    out.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        out.append(DesktopAiTranscriptSegment(speakerPrefix + QString::number(i % 4),
                                              QStringLiteral("회의 내용 %1번째 줄입니다. 다음 분기 계획을 정리합니다.").arg(i),
                                              std::chrono::milliseconds(i * 3'000), std::chrono::milliseconds(i * 3'000 + 2'500)));
    return out;
}

DesktopCloudRecording recording(const char *id)
{
    return DesktopCloudRecording::fromRow(json::Json{{"id", id}, {"file_name", "주간 회의.mp3"}, {"size_bytes", 48'000'000}})
        .copyWithAiResult(json::Json{{"transcript_count", kLines}, {"summary_count", 4}});
}

void BM_SwitchRecording(benchmark::State &state)
{
    auto services = std::make_shared<FakeRecordingDetailServices>();
    services->autoAnswer = true;
    for (const char *id : {"a", "b"}) {
        const QString key = QString::fromLatin1(id);
        services->answers.audioUrls[key] = QStringLiteral("https://audio.example/") + key + QStringLiteral(".mp3");
        services->answers.aiResults.insert(key, DesktopCloudAiResult(lines(QStringLiteral("화자")), {}, std::nullopt,
                                                                     std::nullopt, {}));
        services->stores.lines[key] = lines(QStringLiteral("고친 화자"));
    }
    DesktopRecordingDetailPanel pane(services, {});
    pane.resize(700, 720);
    pane.show();
    const DesktopCloudRecording recordings[] = {recording("a"), recording("b")};
    int next = 0;
    pane.setRecording(recordings[next]);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        next = 1 - next;
        const auto start = std::chrono::steady_clock::now();
        pane.setRecording(recordings[next]);
        QCoreApplication::processEvents();  // the pane's repaint of what changed
        const auto end = std::chrono::steady_clock::now();
        if (pane.tabPanel()->shown() != AiTabPanel::Shown::Line)
            state.SkipWithError("the result was not shown");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // The call log of the fake grows with every switch; it is not the pane's work.
        services->log.clear();
        services->calls.clear();
    }
}

} // namespace

BENCHMARK(BM_SwitchRecording)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
