/*
 * Checks the signature, refuses a request without transcript segments, and hands the rest to
 * RegenJobs::start. The answer comes at once with the job's id, which the client then uses to poll
 * for progress or to cancel.
 */
#include "makerapi/MakerApiRegistry.h"
#include "makerapi/MakerSignature.h"
#include "regen/RegenJobs.h"

namespace devbackend {

namespace {

// Starts a regeneration job: {"segments": [...], "target_language", "summary_template"} -> {"job_id", "status"}.
const MakerApiRegistry::Registration kReanalyze{"POST", "/v2/ai/reanalyze", [](HandlerContext &ctx) {
    if (auto refused = MakerSignature::check(ctx))
        return *refused;
    const Json &segments = ctx.params.is_object() ? ctx.params.value("segments", Json()) : Json();
    if (!segments.is_array() || segments.empty())
        return HandlerResult::withStatus(400, Json{{"detail", "전사 내용이 비어 있어 요약을 다시 만들 수 없습니다."}});
    // params is known to be an object here: anything else gave null segments and was refused
    // above.
    const QString templateId = textOf(ctx.params.value("summary_template", Json()));
    const QString id = RegenJobs::start(ctx.state, segments, templateId);
    return HandlerResult::ok(Json{{"job_id", toStd(id)}, {"status", "queued"}});
}};

} // namespace

} // namespace devbackend
