// The regeneration result grammar on a 1 MB answer of the REST API: decoding it and turning every section into
// summary blocks (lists of participants, quotes, tasks and figures; objects with named parts) and the mind map.
// Target: under 50 ms for the whole answer.
#include "features/workspace/regenerate/DesktopRegenResult.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

namespace {

constexpr size_t kAnswerBytes = 1 << 20;

QByteArray answer()
{
    json::Json result{{"overview", {{"title", "주간 회의"}, {"overall", "차분함"}, {"key_points", "일정 확정"}}},
                      {"key_points", json::Json::array()},
                      {"participants", json::Json::array()},
                      {"main_discussions", json::Json::array()},
                      {"highlights", json::Json::array()},
                      {"action_items", json::Json::array()},
                      {"numbers", json::Json::array()},
                      {"emotional_tone", {{"overall", "협조적"}, {"notable_moments", "마무리 합의"}}},
                      {"keywords", json::Json::array()},
                      {"mindmap", {{"center", "회의"}, {"branches", json::Json::array()}}}};
    json::Json reply{{"status", "completed"}, {"progress", 100}, {"result", result}};
    for (int i = 0; json::dump(reply).size() < kAnswerBytes; ++i) {
        json::Json &r = reply["result"];
        // Grown in batches: dumping after every item would make building the answer the slow part.
        for (int j = 0; j < 50; ++j, ++i) {
            const std::string n = std::to_string(i);
            r["key_points"].push_back("핵심 내용 " + n + "번: 출시 일정과 검토 항목을 정리했습니다");
            r["participants"].push_back({{"id", "화자 " + n}, {"role", "참석자"}, {"summary", "의견 " + n}});
            r["main_discussions"].push_back({{"topic", "주제 " + n}, {"conclusion", "결론 " + n}});
            r["highlights"].push_back({{"quote", "인용 " + n}, {"who", "화자 " + n}, {"why", "이유 " + n}});
            r["action_items"].push_back({{"task", "할 일 " + n}, {"who", "김하늘"}, {"when", "금요일"}});
            r["numbers"].push_back({{"value", i}, {"context", "건수 " + n}});
            r["keywords"].push_back("키워드" + n);
            r["mindmap"]["branches"].push_back({{"name", "가지 " + n}, {"children", {"항목 " + n, "항목 b"}}});
        }
    }
    return json::dump(reply);
}

void BM_ParseRegenAnswer(benchmark::State &state)
{
    const QByteArray bytes = answer();
    for (auto _ : state) {
        const DesktopRegenResult result = DesktopRegenResult::fromReply(json::parse(bytes).value_or(json::Json()));
        if (result.summaryBlocks.isEmpty()) {
            state.SkipWithError("the answer gave no block");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

} // namespace

BENCHMARK(BM_ParseRegenAnswer)->Unit(benchmark::kMillisecond);
