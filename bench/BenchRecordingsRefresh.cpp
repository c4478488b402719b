// One 15 s refresh of the recordings as the main thread does it: the table answer of 100 recordings, each with a
// 500-character title, decoded and read, joined with its AI rows and sorted, then handed to the recordings
// section, which updates its cards and the calendar, lays them out and paints them. `same_titles` is the refresh
// as it mostly comes (new objects, the same recordings); `new_titles` brings other titles every time, so every
// card is laid out anew. Target: under 20 ms. Counters: the three parts of it, in ms (read_ms: decoding and
// reading the answer; update_ms: the cards and their layout; paint_ms: the frame that paints what changed).
#include "core/JsonReaders.h"
#include "features/workspace/presentation/widgets/recordings/WorkspaceMain.h"
#include "services/cloud/CloudRecordingCalls.h"
#include "RunBenchmarks.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kRecordings = 100;
constexpr int kTitleLength = 500;

// 100 rows of one week with titles of 500 characters (Korean words and spaces), different for each round.
QByteArray recordingRows(int round)
{
    json::Json rows = json::Json::array();
    const QString word = QStringLiteral("주간회의 ");
    for (int i = 0; i < kRecordings; ++i) {
        QString title = QStringLiteral("%1-%2 ").arg(round).arg(i);
        while (title.size() < kTitleLength)
            title += word;
        title.truncate(kTitleLength);
        char at[32];
        std::snprintf(at, sizeof at, "2026-11-%02dT%02d:%02d:00+09:00", 1 + i / 15, 8 + i % 12, (i * 7) % 60);
        rows.push_back({{"id", "rec-" + std::to_string(i)},
                        {"file_name", (title + QStringLiteral(".m4a")).toStdString()},
                        {"size_bytes", 1'200'000 + i * 3'517},
                        {"status", "active"},
                        {"recorded_at", at},
                        {"created_at", at},
                        {"uploaded_at", at}});
    }
    return json::dump(rows);
}

QByteArray aiRows()
{
    json::Json rows = json::Json::array();
    for (int i = 0; i < kRecordings; ++i)
        rows.push_back({{"recording_id", "rec-" + std::to_string(i)}, {"transcript_count", 40 + i},
                        {"summary_count", 5}, {"has_mindmap", i % 2 == 0}});
    return json::dump(rows);
}

QCoro::Task<> noSessionWork()
{
    co_return;
}

void BM_RecordingsRefresh(benchmark::State &state)
{
    const bool newTitles = state.range(0) != 0;
    const QByteArray rounds[2] = {recordingRows(0), recordingRows(newTitles ? 1 : 0)};
    const QByteArray aiText = aiRows();
    int round = 0;

    CloudBackend backend;
    backend.ensureSession = &noSessionWork;
    backend.select = [&](TableQuery query) -> QCoro::Task<json::Json> {
        // The client keeps at most the rows the read asks for, decoding no more.
        const QByteArray &text = query.table() == QLatin1String("cloud_recording_objects") ? rounds[round % 2] : aiText;
        co_return json::parseLeading(text, qsizetype(query.rowLimit().value_or(-1))).value_or(json::Json());
    };

    WorkspaceMain main;
    main.resize(1190, 890);
    main.setLoading(false);
    main.show();
    QCoreApplication::processEvents();
    {
        // The first load, with its first layout of every card, is not a refresh; nor is the settling that follows
        // it while the window waits for the next one (the list's scroll bar turns up, the cards narrow).
        auto first = CloudRecordingCalls::fetchActiveRecordings(backend).then(
            [&main](QList<DesktopCloudRecording> recordings) { main.setRecordings(recordings); });
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    double readMs = 0, updateMs = 0, paintMs = 0;
    for (auto _ : state) {
        ++round;
        QElapsedTimer phase;
        phase.start();
        QList<DesktopCloudRecording> list;
        // Every step of the backend answers without suspending, so the call has finished when it returns.
        auto task = CloudRecordingCalls::fetchActiveRecordings(backend).then(
            [&list](QList<DesktopCloudRecording> recordings) { list = std::move(recordings); });
        if (list.size() != kRecordings) {
            state.SkipWithError("the call did not finish at once with every recording");
            break;
        }
        readMs += double(phase.nsecsElapsed()) / 1e6;
        phase.restart();
        main.setRecordings(list);
        // The layout and the paint the event loop would run next.
        QCoreApplication::sendPostedEvents();
        updateMs += double(phase.nsecsElapsed()) / 1e6;
        phase.restart();
        // The paint of what changed, as the window's next frame does it.
        QCoreApplication::processEvents();
        paintMs += double(phase.nsecsElapsed()) / 1e6;
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["read_ms"] = readMs / runs;
    state.counters["update_ms"] = updateMs / runs;
    state.counters["paint_ms"] = paintMs / runs;
    state.SetLabel(std::to_string(kRecordings) + " recordings, titles of " + std::to_string(kTitleLength)
                   + " characters");
}

} // namespace

BENCHMARK(BM_RecordingsRefresh)->ArgName("new_titles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
