/*
 * Flags a stored job as cancelled once the signature check passes; RegenJobs::progress tests that
 * flag first, so later polls answer "cancelled" even if the job's duration has already run out.
 */
#include "makerapi/MakerApiRegistry.h"
#include "makerapi/MakerSignature.h"
#include "regen/RegenJobs.h"

namespace devbackend {

namespace {

const MakerApiRegistry::Registration kJobCancel{"POST", "/job/{jobId}/cancel", [](HandlerContext &ctx) {
    if (auto refused = MakerSignature::check(ctx))
        return *refused;
    Json *job = RegenJobs::find(ctx.state, ctx.pathArgs.value(QStringLiteral("jobId")));
    if (!job)
        return HandlerResult::withStatus(404, Json{{"detail", "작업을 찾을 수 없습니다."}});
    (*job)["cancelled"] = true;
    return HandlerResult::ok(Json{{"job_id", (*job)["id"]}, {"status", "cancelled"}});
}};

} // namespace

} // namespace devbackend
