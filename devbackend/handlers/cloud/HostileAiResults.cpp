// POST /__dev/hostile-ai-result {"branches": 100000, "summary_blocks": 100000, "block_chars": 10000000,
// "lines": 250000, "picture_bytes": 92000000}: every "get_ai_result" from now on answers the recording's result with
// those parts made that large (a missing or 0 size leaves that part as it is; {} turns the switch off).

#include "cloud/HostileAiResults.h"

#include "model/State.h"
#include "services/ControlRegistry.h"

namespace devbackend {

namespace {

// Each name serves as both the request's parameter and the key of the stored size. apply() asks
// for each one by its literal, so a new size needs an entry here and a block there.
constexpr const char *kSizes[] = {"branches", "summary_blocks", "block_chars", "lines", "picture_bytes"};
// The sizes are kept in the state (a reset forgets them) under this key.
constexpr char kKey[] = "dev_hostile_ai_result";

// Anything unusable counts as 0, which callers read as "leave this part alone": a missing key, a
// text such as "10", a fraction such as 2.5, or a negative such as -5.
qint64 sizeOf(const Json &sizes, const char *key)
{
    return sizes.contains(key) && sizes[key].is_number_integer() ? std::max<qint64>(0, sizes[key].get<qint64>()) : 0;
}

// Counts from 1 for display: index 0 of "블록" becomes "블록 1".
std::string numbered(const char *word, qint64 i)
{
    return std::string(word) + ' ' + std::to_string(i + 1);
}

const ControlRegistry::Registration kHostile{"hostile-ai-result", [](HandlerContext &ctx) {
    Json sizes = Json::object();
    for (const char *key : kSizes)
        if (const qint64 size = sizeOf(ctx.params, key); size > 0)
            sizes[key] = size;
    // The stored object is replaced, not merged, so sizes from an earlier request do not linger.
    // An empty request stores {}, which apply() takes as switched off.
    ctx.state.doc()[kKey] = sizes;
    return HandlerResult::ok(Json{{"hostile_ai_result", sizes}});
}};

} // namespace

// Each size has its own block, skipped when it is 0, so the other parts keep the recording's
// content. The edits land in the by-value copy, not in the caller's object.
Json HostileAiResults::apply(const State &state, Json result)
{
    const Json sizes = state.doc().value(kKey, Json::object());
    if (!sizes.is_object() || sizes.empty())
        return result;
    // The keyed assignments below need an object; on an array or a text they would throw.
    if (!result.is_object())
        result = Json::object();
    if (const qint64 n = sizeOf(sizes, "branches")) {
        Json branches = Json::array();
        for (qint64 i = 0; i < n; ++i)
            branches.push_back(Json{{"name", numbered("가지", i)},
                                    {"details", Json::array({Json{{"title", "세부"},
                                                                  {"items", Json::array({numbered("항목", i)})}}})},
                                    {"children", Json::array({numbered("하위", i)})}});
        result["mindmap"] = Json{{"center", "아주 큰 마인드맵"}, {"branches", std::move(branches)}};
    }
    if (const qint64 n = sizeOf(sizes, "summary_blocks")) {
        Json blocks = Json::array();
        for (qint64 i = 0; i < n; ++i)
            blocks.push_back(Json{{"title", numbered("블록", i)}, {"text", "- " + numbered("요약 항목", i)}});
        result["summaryBlocks"] = std::move(blocks);
    }
    // Runs after the summary_blocks part so that the long block is appended to the generated ones:
    // 2 blocks plus this one make 3. In the other order it would be overwritten.
    if (const qint64 n = sizeOf(sizes, "block_chars")) {
        const std::string sentence = "아주 긴 요약 문단입니다. ";
        std::string text;
        text.reserve(size_t(n) * 3);
        // Whole sentences only, so the length rounds up to a multiple of 15: a size of 20 gives
        // two sentences, 30 characters.
        for (qint64 chars = 0; chars < n; chars += 15)  // the sentence's characters
            text += sentence;
        Json &blocks = result["summaryBlocks"];
        if (!blocks.is_array())
            blocks = Json::array();
        blocks.push_back(Json{{"title", "긴 블록"}, {"text", std::move(text)}});
    }
    if (const qint64 n = sizeOf(sizes, "lines")) {
        Json lines = Json::array();
        const std::string words(300, 'a');
        // Speakers alternate and lines never overlap: the second line (i = 1) belongs to "화자 2"
        // and runs from 1000 to 1900 ms.
        for (qint64 i = 0; i < n; ++i)
            lines.push_back(Json{{"speaker", i % 2 ? "화자 2" : "화자 1"},
                                 {"text", numbered("문장", i) + ' ' + words},
                                 {"startMs", i * 1000},
                                 {"endMs", i * 1000 + 900}});
        result["transcriptSegments"] = std::move(lines);
    }
    if (const qint64 n = sizeOf(sizes, "picture_bytes"))
        result["mindmapImageBase64"] = std::string(size_t(n), 'A');  // base64 that decodes to no picture
    return result;
}

} // namespace devbackend
