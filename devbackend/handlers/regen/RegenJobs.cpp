/*
 * Plays a regeneration service without doing any work in the background. start() stores a job with
 * its segments, creation time, duration and planned outcome; progress() works out from the clock,
 * at each poll, how far the job would be and builds the result once the time is up. setNext()
 * changes the settings that start() copies into new jobs. All of it lives under "maker_api" in the
 * state's document, which area() sets up on first use.
 */
#include "regen/RegenJobs.h"

#include "model/State.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace devbackend {

namespace {

// Applies when setNext() has not chosen a duration, and in progress() for a job stored without
// one.
constexpr qint64 kDefaultDurationMs = 3000;

// The regenerated mind map's picture (240 x 140 PNG), unlike every seeded one, so a client shows it has changed.
constexpr char kRegeneratedMindmapPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAPAAAACMCAIAAADN17N/AAABr0lEQVR42u3cwQmAMAxA0U7iVM7hALqADip4FzyLA3ipIjZ58BcwfQehJWU7dilMxQgEtAS0BLQEtICWgJaAloCWgBbQEtAS0BLQEtACWgJaAloCWgJaQEtAS0BLQEvvgu7m9Yc51MwnCDTQQAMNNNBAAw000EADTSrQxgE00EADDTTQQAMNNNCuvuXqWwJaAloCWgJaQEtAS0BLQEtAC2gJaAloCWgJaAEtAS0BLQEtAX07jmVqLqcGNNBAAw000EADDTTQQAMNtIAGGmiggQYaaKCBBhror0EHXMaaDLR1ukADDTTQQAMNNNBAX/XDWF2LoJ98L9BAAw20Xw6/HEADDTTQQANtHEAD7erb1be3HEADDTTQQAMNNNACGmiggQYaaKCBBhpooIEGGmiggZaAloCWgBbQEtAS0BLQEtACWgJaAloCWgJaQEtAS0BLQEtAC2gpNuh4y1izZZ0u0EADDTTQQAMNNNBAA20cQAMNNNBAAw000EADDbSAlrzlkICWgJaAFtAS0BLQEtAS0AJaAloCWgJaAlpAS0BLQEtAS0ALaAloCWgJaAloxewEfpWm9I3/S0wAAAAASUVORK5CYII=";

// Creates or repairs the containers, so callers can index "jobs" without checking. The reference
// points into the state's document, so writes through it change the state directly.
Json &area(State &state)
{
    Json &maker = state.doc()["maker_api"];
    if (!maker.is_object())
        maker = Json::object();
    if (!maker["jobs"].is_object())
        maker["jobs"] = Json::object();
    return maker;
}

// These names are stored in the job and compared as text in progress(), so both places must change
// together.
const char *outcomeName(RegenJobs::Outcome outcome)
{
    switch (outcome) {
    case RegenJobs::Outcome::Fail: return "fail";
    case RegenJobs::Outcome::Stall: return "stall";
    case RegenJobs::Outcome::Empty: return "empty";
    case RegenJobs::Outcome::Complete: break;
    }
    return "complete";
}

// A result in the shapes the real service writes: plain texts, lists of texts, participant, quote, task and
// figure objects, an object with named parts, and a mind map.
Json resultFor(const Json &segments, const QString &templateId)
{
    // speakers holds each name once, in order of first appearance; lines holds the texts that are
    // not blank. Segments A, B, A give two speakers and up to three lines.
    QStringList speakers;
    QStringList lines;
    for (const Json &segment : segments.is_array() ? segments : Json::array()) {
        const QString speaker = textOf(segment.value("speaker", Json()));
        const QString text = textOf(segment.value("text", Json())).trimmed();
        if (!speaker.isEmpty() && !speakers.contains(speaker))
            speakers << speaker;
        if (!text.isEmpty())
            lines << text;
    }
    // With no usable text the placeholder stands in for the first remark, so the overview and the
    // highlight are not left with a blank quote.
    const QString first = lines.value(0, QStringLiteral("녹음 내용"));

    Json participants = Json::array();
    for (const QString &speaker : speakers)
        participants.push_back({{"id", toStd(speaker)}, {"role", "참석자"},
                                {"summary", toStd(speaker + QStringLiteral("님이 의견을 나눴습니다."))}});
    Json keyPoints = Json::array();
    for (const QString &line : lines.mid(0, 3))
        keyPoints.push_back(toStd(line));

    // The overview counts at least one participant, even when no segment names a speaker and the
    // participants list stays empty.
    Json result{
        {"overview", toStd(QStringLiteral("%1명이 참여한 대화를 다시 정리했습니다. 첫 발언: %2")
                               .arg(std::max<qsizetype>(1, speakers.size()))
                               .arg(first))},
        {"key_points", keyPoints},
        {"participants", participants},
        {"main_discussions", Json::array({{{"topic", "일정 조율"}, {"conclusion", "다음 주 화요일로 확정"}}})},
        {"highlights", Json::array({{{"quote", toStd(first)},
                                     {"who", toStd(speakers.value(0, QStringLiteral("화자")))},
                                     {"why", "논의의 방향을 정한 발언"}}})},
        {"decisions", Json::array({"출시 일정은 유지한다"})},
        {"action_items", Json::array({{{"task", "회의록 공유"}, {"who", "김하늘"}, {"when", "금요일"}}})},
        {"numbers", Json::array({{{"value", "3건"}, {"context", "남은 검토 항목"}}})},
        {"emotional_tone", {{"overall", "차분하고 협조적"}, {"notable_moments", "마무리에서 합의"}}},
        {"keywords", Json::array({"일정", "출시", "검토"})},
        {"mindmap",
         {{"center", "다시 정리한 요약"},
          {"branches", Json::array({{{"name", "논의"}, {"children", Json::array({"일정 조율", "출시 일정"})}},
                                    {{"name", "할 일"}, {"children", Json::array({"회의록 공유"})},
                                     {"details", Json::array({"금요일까지"})}}})}}},
        {"mindmap_image_base64", kRegeneratedMindmapPng},
    };
    // The lecture template does not suit a conversation: the service says which template it set aside.
    if (templateId == QLatin1String("lecture_notes"))
        result["switched_from"] = {{"id", "lecture_notes"}, {"label", "강의 노트"}};
    return result;
}

} // namespace

QString RegenJobs::start(State &state, const Json &segments, const QString &templateId)
{
    Json &maker = area(state);
    // Sixteen hex digits, padded with zeros so that ids have one length: the number 255 would give
    // job_00000000000000ff.
    const QString id = QStringLiteral("job_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    // Duration and outcome are copied into the job, so a later setNext() does not alter jobs
    // already started. The segments are kept because the result is built from them only when a
    // poll finds the job complete.
    maker["jobs"][toStd(id)] = {
        {"id", toStd(id)},
        {"created_ms", state.nowMs()},
        {"duration_ms", maker.value("next_duration_ms", kDefaultDurationMs)},
        {"outcome", maker.value("next_outcome", "complete")},
        {"template", toStd(templateId)},
        {"segments", segments},
        {"cancelled", false},
    };
    return id;
}

// Returns the stored job itself, not a copy, which is how the cancel route can set its flag; null
// when the id is unknown.
Json *RegenJobs::find(State &state, const QString &jobId)
{
    Json &jobs = area(state)["jobs"];
    const auto it = jobs.find(toStd(jobId));
    return it == jobs.end() ? nullptr : &*it;
}

Json RegenJobs::progress(State &state, const Json &job)
{
    const qint64 elapsed = state.nowMs() - job.value("created_ms", qint64(0));
    // At least 1, because setNext() allows 0 and the percentage below divides by it.
    const qint64 duration = std::max<qint64>(1, job.value("duration_ms", kDefaultDurationMs));
    const QString outcome = textOf(job.value("outcome", Json()));
    // Held at 99 so that 100 appears only with "completed": 1500 of 3000 ms gives 50, and 6000 ms
    // would give 200 but is cut to 99.
    const int percent = int(std::clamp<qint64>(elapsed * 100 / duration, 0, 99));
    Json answer{{"job_id", job.value("id", Json())}};

    // Tested before everything else, so a cancelled job stays cancelled even if it would have
    // failed or finished by now. Its percentage still follows the clock.
    if (job.value("cancelled", false)) {
        answer.update({{"status", "cancelled"}, {"progress", percent}, {"message", "작업이 취소되었습니다."},
                       {"stop_polling", true}, {"job_finished", false}});
        return answer;
    }
    // A failing job gives up halfway: with 3000 ms it reports "processing" until 1500 ms have
    // passed. Doubling elapsed avoids the rounding of halving an odd duration.
    if (outcome == QLatin1String("fail") && elapsed * 2 >= duration) {
        answer.update({{"status", "failed"}, {"progress", -1}, {"message", "요약을 만드는 중 오류가 발생했습니다."},
                       {"stop_polling", true}, {"job_finished", false}});
        return answer;
    }
    // A stalled job stays in this branch however much time passes, its progress stopping at 90,
    // and keeps telling the client to poll; only cancelling ends it.
    if (outcome == QLatin1String("stall") || elapsed < duration) {
        answer.update({{"status", "processing"},
                       {"progress", outcome == QLatin1String("stall") ? std::min(percent, 90) : percent},
                       {"message", "요약을 다시 만들고 있습니다."}, {"stop_polling", false}, {"job_finished", false}});
        return answer;
    }
    // "empty": the job completes, but its result holds no summary at all.
    const Json result = outcome == QLatin1String("empty")
                            ? Json{{"mindmap", {{"center", "내용 없음"}, {"branches", Json::array()}}}}
                            : resultFor(job.value("segments", Json::array()), textOf(job.value("template", Json())));
    // The result is rebuilt at each poll after completion; the job itself stores none.
    answer.update({{"status", "completed"}, {"progress", 100}, {"message", "완료되었습니다."}, {"stop_polling", true},
                   {"job_finished", true}, {"result", result}});
    return answer;
}

// The settings are not used up by start(): they hold for each job started afterwards until they
// are set again.
void RegenJobs::setNext(State &state, Outcome outcome, qint64 durationMs)
{
    Json &maker = area(state);
    maker["next_outcome"] = outcomeName(outcome);
    // A negative duration becomes 0, which progress() treats as 1 ms, so such a job is finished
    // almost at once.
    maker["next_duration_ms"] = std::max<qint64>(0, durationMs);
}

} // namespace devbackend
