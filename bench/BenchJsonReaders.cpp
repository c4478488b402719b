// The JSON readers on a 1 MB answer of the backend: parsing it, then reading every row's fields the way the models
// do (text, integer, flag and date readers).
#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kAnswerBytes = 1 << 20;

QByteArray answer()
{
    json::Json rows = json::Json::array();
    for (int i = 0; json::dump(rows).size() < kAnswerBytes; ++i) {
        // Grown a hundred rows at a time: dumping after every row would make building the answer the slow part.
        for (int j = 0; j < 100; ++j, ++i)
            rows.push_back({{"id", "0b6f7e1c-4d2a-4c1e-9f3a-" + std::to_string(100000000000 + i)},
                            {"title", "주간 회의 녹음 " + std::to_string(i)},
                            {"duration_ms", 61000 * i},
                            {"score", 0.5 * i},
                            {"is_shared", i % 2 == 0},
                            {"created_at", "2026-03-14T09:26:53.589793+00:00"},
                            {"tags", {"회의", "work"}},
                            {"summary", nullptr}});
    }
    return json::dump(rows);
}

void BM_ParseAnswer(benchmark::State &state)
{
    const QByteArray bytes = answer();
    for (auto _ : state) {
        auto parsed = json::parse(bytes);
        if (!parsed) {
            state.SkipWithError("the answer did not parse");
            break;
        }
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

void BM_ReadRows(benchmark::State &state)
{
    const QByteArray bytes = answer();
    const json::Json rows = json::parse(bytes).value_or(json::Json::array());
    for (auto _ : state) {
        qint64 total = 0;
        for (const json::Json &row : rows) {
            total += json::textAt(row, "id").size() + json::textAt(row, "title").size();
            total += json::integerAt(row, "duration_ms") + qint64(json::numberAt(row, "score"));
            total += json::flagAt(row, "is_shared");
            total += json::dateUtc(json::at(row, "created_at")).has_value();
            total += json::stringList(json::at(row, "tags")).size();
            total += json::optionalTextAt(row, "summary").has_value();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
    state.SetLabel(std::to_string(rows.size()) + " rows");
}

} // namespace

BENCHMARK(BM_ParseAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);
