#include "makerapi/MakerApiRegistry.h"
#include "makerapi/MakerSignature.h"
#include "regen/RegenJobs.h"

namespace devbackend {

namespace {

// A job's progress and, once it has finished, its result.
const MakerApiRegistry::Registration kJobProgress{"GET", "/job-progress/{jobId}", [](HandlerContext &ctx) {
    if (auto refused = MakerSignature::check(ctx))
        return *refused;
    const Json *job = RegenJobs::find(ctx.state, ctx.pathArgs.value(QStringLiteral("jobId")));
    if (!job)
        return HandlerResult::withStatus(404, Json{{"detail", "작업을 찾을 수 없습니다."}});
    return HandlerResult::ok(RegenJobs::progress(ctx.state, *job));
}};

} // namespace

} // namespace devbackend
