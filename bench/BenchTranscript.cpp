// The transcript in the detail pane, on the main thread: a 10,000-line transcript opened and laid out (target:
// under 150 ms), one edit of it with its save to the override file (under 50 ms), a change of the playing line
// (under 2 ms), and the memory the pane takes with a two-hour transcript (reported as a counter, in MB).
#include "features/workspace/data/TranscriptOverrideWriter.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/TranscriptDialogs.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <malloc.h>

namespace {

using Clock = std::chrono::steady_clock;

QList<DesktopAiTranscriptSegment> lines(int count, int secondsEach)
{
    const char *speakers[] = {"김하늘", "박지민", "이도윤"};
    QList<DesktopAiTranscriptSegment> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Lines of one to three rows at the pane's width, as a meeting's are.
        QString text = QStringLiteral("회의 내용 %1번째 줄입니다. 다음 분기 계획을 정리합니다.").arg(i);
        if (i % 5 == 0)
            text += QStringLiteral(" 일정과 담당자, 예산과 위험 요소를 하나씩 짚어 보고 다음 회의까지 정리하겠습니다.");
        out.append(DesktopAiTranscriptSegment(QString::fromUtf8(speakers[i % 3]), text,
                                              std::chrono::seconds(i * secondsEach),
                                              std::chrono::seconds(i * secondsEach + secondsEach - 1)));
    }
    return out;
}

DesktopCloudRecording recording(const char *id, int count)
{
    return DesktopCloudRecording::fromRow(json::Json{{"id", id}, {"file_name", "주간 회의.mp3"}, {"size_bytes", 48'000'000}})
        .copyWithAiResult(json::Json{{"transcript_count", count}, {"summary_count", 4}});
}

// Saves as the app does: handed to the writer, which writes the file on its own thread.
class WriterSaves : public FakeRecordingDetailServices
{
public:
    void saveTranscriptOverride(QString id, QList<DesktopAiTranscriptSegment> lines,
                                DesktopTranscriptOverrideStore::SpeakerNames names) override
    {
        TranscriptOverrideWriter::instance().save(id, std::move(lines), std::move(names));
    }
};

std::shared_ptr<FakeRecordingDetailServices> services(int count, int secondsEach)
{
    auto fake = std::make_shared<WriterSaves>();
    fake->autoAnswer = true;
    fake->realTranscriptStore = true;
    fake->answers.audioUrls[QStringLiteral("a")] = QStringLiteral("https://audio.example/a.mp3");
    fake->answers.aiResults.insert(QStringLiteral("a"),
                                   DesktopCloudAiResult(lines(count, secondsEach), {}, std::nullopt, std::nullopt, {}));
    return fake;
}

// Answers every text dialog at once with the text it was opened with and a word more.
class AnsweringDialogs : public TranscriptDialogs
{
public:
    QCoro::Task<std::optional<QString>> editText(TextRequest request) override
    {
        co_return request.text + QStringLiteral(" 수정");
    }
    QCoro::Task<std::optional<SpeakerChoice>> pickSpeaker(QList<SpeakerRow>, QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<bool>> confirm(Confirmation) override { co_return std::nullopt; }
    QCoro::Task<> tell(Message) override { co_return; }
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

std::unique_ptr<DesktopRecordingDetailPanel> openPane(const std::shared_ptr<FakeRecordingDetailServices> &fake,
                                                      int count)
{
    auto pane = std::make_unique<DesktopRecordingDetailPanel>(fake, DesktopRecordingDetailPanel::OnShare());
    pane->resize(700, 820);
    pane->show();
    pane->setRecording(recording("a", count));
    settle();
    return pane;
}

// The heap in use: the resident size hardly moves once earlier runs have left freed memory to reuse.
double heapMb()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void BM_OpenTenThousandLines(benchmark::State &state)
{
    QTemporaryDir folder;
    qputenv("APPDATA", folder.path().toUtf8());
    const auto fake = services(10'000, 3);
    for (auto _ : state) {
        const auto start = Clock::now();
        auto pane = openPane(fake, 10'000);
        const auto end = Clock::now();
        if (pane->tabPanel()->shown() != AiTabPanel::Shown::Line)
            state.SkipWithError("the lines were not shown");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["rows"] = double(pane->tabPanel()->transcript()->result()->list()->rows().size());
        pane.reset();
        settle();
        fake->log.clear();
        fake->calls.clear();
    }
}

void BM_EditAndSaveTenThousandLines(benchmark::State &state)
{
    QTemporaryDir folder;
    qputenv("APPDATA", folder.path().toUtf8());
    const auto fake = services(10'000, 3);
    auto pane = openPane(fake, 10'000);
    TranscriptEditor *editor = pane->state()->transcript();
    editor->setDialogs(std::make_shared<AnsweringDialogs>());
    int line = 0;
    double writeMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        editor->editSegment(line);  // the answer comes at once: the change, the views and the save handed on
        settle();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // The writer's own thread, between edits: how long the file took after the edit was done.
        TranscriptOverrideWriter::instance().flushAll();
        writeMs += std::chrono::duration<double, std::milli>(Clock::now() - end).count();
        line = (line + 37) % 20;
    }
    state.counters["write_ms"] = writeMs / double(state.iterations());
    state.counters["file_kb"] = double(QFileInfo(folder.filePath(QStringLiteral("Velmora AI/ai_transcript_overrides/a.json"))).size()) / 1024.0;
}

void BM_PlayingLineChange(benchmark::State &state)
{
    QTemporaryDir folder;
    qputenv("APPDATA", folder.path().toUtf8());
    const auto fake = services(10'000, 3);
    auto pane = openPane(fake, 10'000);
    TranscriptResult *result = pane->tabPanel()->transcript()->result();
    int next = 0;
    for (auto _ : state) {
        next = next == 40 ? 41 : 40;  // the next line, as playback moves on
        const auto start = Clock::now();
        result->setCurrentIndex(next);
        settle();  // the two rows repainted; the scroll's frames run on a timer after
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_PaneMemoryTwoHours(benchmark::State &state)
{
    QTemporaryDir folder;
    qputenv("APPDATA", folder.path().toUtf8());
    // Two hours of speech in lines of three seconds.
    constexpr int kLines = 2 * 60 * 60 / 3;
    for (auto _ : state) {
        const double before = heapMb();
        const auto fake = services(kLines, 3);
        const double withLines = heapMb();
        auto pane = openPane(fake, kLines);
        const double after = heapMb();
        state.counters["lines"] = kLines;
        state.counters["lines_mb"] = withLines - before;
        state.counters["pane_mb"] = after - withLines;
        pane.reset();
        settle();
    }
}

} // namespace

BENCHMARK(BM_OpenTenThousandLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EditAndSaveTenThousandLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PlayingLineChange)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaneMemoryTwoHours)->Iterations(1)->Unit(benchmark::kMillisecond);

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
