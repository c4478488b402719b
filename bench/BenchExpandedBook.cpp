// The expanded book open during playback: each 250 ms read of the player's state moves the position, and the
// pane and the book follow it (the players, the playing line, the book's refresh). One read answered at once and
// its redraw, on the main thread, with demo recording 1's result (its mind-map picture included) in the book.
// Target: under 5 ms each, with no picture decoded.
#include "DemoSeed.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "core/JsonReaders.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/detail/ExpandedRecordingDetailBook.h"
#include "features/workspace/state/FakeRecordingDetailServices.h"
#include "widgets/OverlayHost.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

void BM_BookRefreshDuringPlayback(benchmark::State &state)
{
    QTemporaryDir appData;
    qputenv("APPDATA", appData.path().toUtf8());
    ManualClock clock;
    SeamScope clockScope([&clock]() { Clock::setInstance(&clock); }, []() { Clock::setInstance(nullptr); });
    const std::optional<DesktopCloudAiResult> demo =
        demo_seed::aiResult(QStringLiteral(VELMORA_AI_RESULTS_SEED), QLatin1StringView("ai-0001"));
    if (!demo) {
        state.SkipWithError("the demo result was not read");
        return;
    }
    auto services = std::make_shared<FakeRecordingDetailServices>();
    services->autoAnswer = true;
    services->answers.aiResults.insert(QStringLiteral("demo"), *demo);
    services->answers.audioUrls.insert(QStringLiteral("demo"), QStringLiteral("https://audio.example/demo.mp3"));
    services->answers.durationMs = 3'600'000;
    QWidget window;
    window.resize(1450, 890);
    auto *row = new QHBoxLayout(&window);
    auto *pane = new DesktopRecordingDetailPanel(services, {}, &window);
    row->addWidget(pane);
    new OverlayHost(&window);
    window.show();
    pane->setRecording(DesktopCloudRecording::fromRow(json::Json{{"id", "demo"}, {"file_name", "주간 기획 회의.m4a"}})
                           .copyWithAiResult(json::Json{{"transcript_count", 12}, {"summary_count", 10}}));
    FakeRecordingDetailServices::pump();
    auto opening = pane->showExpandedDetail();
    FakeRecordingDetailServices::pump();
    if (!pane->book()) {
        state.SkipWithError("the book did not open");
        return;
    }
    qint64 position = 0;
    for (auto _ : state) {
        position += 250;
        services->answers.state = {std::chrono::milliseconds(position), 3'600'000ms, true};
        const auto start = std::chrono::steady_clock::now();
        clock.advance(RecordingDetailState::kPollInterval);  // the read, answered at once, and what follows it
        QCoreApplication::processEvents();                    // the repaint
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        services->log.clear();
        services->calls.clear();
    }
}

} // namespace

BENCHMARK(BM_BookRefreshDuringPlayback)->UseManualTime()->Unit(benchmark::kMillisecond);
