// Switching between two demo recordings in the detail pane with all three AI-result pages built: the pane reset,
// the loads answered at once, the transcript, the summary (with its checklist and related-information block) and
// the mind map made anew, the old pages deleted and the pane repainted, on the main thread. The demo results come
// from the devbackend's seed. Target: under 50 ms.
#include "DemoSeed.h"
#include "core/JsonReaders.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

DesktopCloudRecording recording(const QString &id)
{
    return DesktopCloudRecording::fromRow(json::Json{{"id", id.toStdString()}, {"file_name", "주간 회의.mp3"},
                                                     {"size_bytes", 48'000'000}})
        .copyWithAiResult(json::Json{{"transcript_count", 12}, {"summary_count", 10}, {"has_mindmap", true}});
}

void BM_SwitchDemoRecordingsAllPages(benchmark::State &state)
{
    QTemporaryDir appData;
    qputenv("APPDATA", appData.path().toUtf8());
    auto services = std::make_shared<FakeRecordingDetailServices>();
    services->autoAnswer = true;
    const QString ids[] = {QStringLiteral("demo-1"), QStringLiteral("demo-2")};
    const char *seeded[] = {"ai-0001", "ai-0002"};
    for (int i = 0; i < 2; ++i) {
        const std::optional<DesktopCloudAiResult> result =
            demo_seed::aiResult(QStringLiteral(VELMORA_AI_RESULTS_SEED), QLatin1StringView(seeded[i]));
        if (!result || result->summaryBlocks().isEmpty()) {
            state.SkipWithError("the demo results were not read");
            return;
        }
        services->answers.aiResults.insert(ids[i], *result);
    }
    DesktopRecordingDetailPanel pane(services, {});
    pane.resize(700, 840);
    pane.show();
    const DesktopCloudRecording recordings[] = {recording(ids[0]), recording(ids[1])};
    int next = 0;
    pane.setRecording(recordings[next]);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        next = 1 - next;
        const auto start = std::chrono::steady_clock::now();
        pane.setRecording(recordings[next]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old pages go
        QCoreApplication::processEvents();  // the pane's layout and repaint
        const auto end = std::chrono::steady_clock::now();
        if (!pane.tabPanel()->summaryView() || !pane.tabPanel()->mindmapTab())
            state.SkipWithError("the pages were not built");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        services->log.clear();
        services->calls.clear();
    }
    state.counters["pages"] = double(pane.tabPanel()->pagesMade());
}

} // namespace

BENCHMARK(BM_SwitchDemoRecordingsAllPages)->UseManualTime()->Unit(benchmark::kMillisecond);
