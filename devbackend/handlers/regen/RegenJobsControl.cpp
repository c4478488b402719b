// POST /__dev/regen-jobs {"outcome": "complete" | "fail" | "stall" | "empty", "duration_ms": 3000}: how the regeneration jobs
// started from now on end and how long they run (a reset goes back to jobs that complete after 3 s).

#include "regen/RegenJobs.h"
#include "services/ControlRegistry.h"

namespace devbackend {

namespace {

const ControlRegistry::Registration kRegenJobs{"regen-jobs", [](HandlerContext &ctx) {
    const QString outcome = ctx.arg("outcome");
    RegenJobs::Outcome chosen = RegenJobs::Outcome::Complete;
    if (outcome == QLatin1String("fail"))
        chosen = RegenJobs::Outcome::Fail;
    else if (outcome == QLatin1String("stall"))
        chosen = RegenJobs::Outcome::Stall;
    else if (outcome == QLatin1String("empty"))
        chosen = RegenJobs::Outcome::Empty;
    else if (!outcome.isEmpty() && outcome != QLatin1String("complete"))
        return HandlerResult::withStatus(400, Json{{"message", "outcome is complete, fail, stall or empty"}});
    const qint64 duration = ctx.hasArg("duration_ms") ? ctx.params.value("duration_ms", qint64(3000)) : 3000;
    RegenJobs::setNext(ctx.state, chosen, duration);
    return HandlerResult::ok(Json{{"outcome", toStd(outcome.isEmpty() ? QStringLiteral("complete") : outcome)},
                                  {"duration_ms", duration}});
}};

} // namespace

} // namespace devbackend
