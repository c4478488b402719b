// The recent-recordings read as the workspace runs it on every refresh: 100 recording rows and 200 AI rows
// decoded from the JSON text the backend sends, each row read, the AI counters joined by recording id and the
// list sorted by local calendar day. The call itself runs over a backend that answers from the texts at once, so
// the session step and both queries are built as in the app. Target: under 5 ms.
#include "services/cloud/CloudRecordingCalls.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <time.h>

namespace {

constexpr int kRecordings = 100;
constexpr int kAiRows = 200;

std::string twoDigits(int value)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

// Spread over the last weeks, several a day and some near midnight, with recorder names and typed names mixed,
// as a busy account's list looks.
QByteArray recordingRows()
{
    json::Json rows = json::Json::array();
    for (int i = 0; i < kRecordings; ++i) {
        const int day = 1 + (i / 4) % 28;
        const int hour = (i % 4 == 3) ? 23 : 9 + (i * 7) % 12;
        const std::string at = "2026-11-" + twoDigits(day) + "T" + twoDigits(hour) + ":" + twoDigits((i * 13) % 60)
            + ":00+09:00";
        const std::string name = (i % 3 == 0) ? "202611" + twoDigits(day) + twoDigits(hour) + "3000.mp3"
                                              : "주간 회의 " + std::to_string(i) + ".m4a";
        rows.push_back({{"id", "rec-" + std::to_string(i)},
                        {"file_name", name},
                        {"size_bytes", 1'200'000 + i * 3'517},
                        {"status", "active"},
                        {"recorded_at", i % 10 == 9 ? json::Json() : json::Json(at)},
                        {"created_at", at},
                        {"uploaded_at", at}});
    }
    return json::dump(rows);
}

// Two rows per recording id: the later one replaces the earlier, as the reader promises.
QByteArray aiRows()
{
    json::Json rows = json::Json::array();
    for (int i = 0; i < kAiRows; ++i)
        rows.push_back({{"recording_id", "rec-" + std::to_string(i % kRecordings)},
                        {"transcript_count", 40 + i},
                        {"summary_count", 5},
                        {"has_mindmap", i % 2 == 0}});
    return json::dump(rows);
}

QCoro::Task<> noSessionWork()
{
    co_return;
}

void BM_CloudRecordingsReadJoinSort(benchmark::State &state)
{
    qputenv("TZ", "Asia/Seoul");
    tzset();
    const QByteArray recordingText = recordingRows();
    const QByteArray aiText = aiRows();

    CloudBackend backend;
    backend.ensureSession = &noSessionWork;
    backend.select = [&](TableQuery query) -> QCoro::Task<json::Json> {
        const QByteArray &text = query.table() == QLatin1String("cloud_recording_objects") ? recordingText : aiText;
        co_return json::parse(text).value_or(json::Json());
    };

    for (auto _ : state) {
        qsizetype listed = -1;
        // Every step of the backend answers without suspending, so the call has finished when it returns.
        auto task = CloudRecordingCalls::fetchActiveRecordings(backend).then(
            [&listed](QList<DesktopCloudRecording> recordings) { listed = recordings.size(); });
        if (listed != kRecordings) {
            state.SkipWithError("the call did not finish at once with every recording");
            break;
        }
        benchmark::DoNotOptimize(listed);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * (recordingText.size() + aiText.size()));
    state.SetLabel(std::to_string(kRecordings) + " recordings, " + std::to_string(kAiRows) + " AI rows");
}

} // namespace

BENCHMARK(BM_CloudRecordingsReadJoinSort)->Unit(benchmark::kMillisecond);
