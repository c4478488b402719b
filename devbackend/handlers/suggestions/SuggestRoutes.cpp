/*
 * Registers two POST routes during static initialisation, one finding suggestions in a text and
 * one resolving a chosen suggestion; both check the request signature first, then their trimmed
 * inputs, and leave the answer to suggestion_data.
 */
#include "makerapi/MakerApiRegistry.h"
#include "makerapi/MakerSignature.h"
#include "model/State.h"
#include "suggestions/SuggestionData.h"

#include <QDateTime>

namespace devbackend {

namespace {

const MakerApiRegistry::Registration kExtract{"POST", "/ai/suggest/extract", [](HandlerContext &ctx) {
    if (auto refused = MakerSignature::check(ctx))
        return *refused;
    const QString text = textAt(ctx.params, "text").trimmed();
    // Text made only of blanks is empty after the trim and gets this 400, not an empty suggestion
    // list.
    if (text.isEmpty())
        return HandlerResult::withStatus(400, Json{{"detail", "text is required"}});
    return HandlerResult::ok(suggestion_data::extract(text));
}};

const MakerApiRegistry::Registration kResolve{"POST", "/ai/suggest/resolve", [](HandlerContext &ctx) {
    if (auto refused = MakerSignature::check(ctx))
        return *refused;
    const QString action = textAt(ctx.params, "action").trimmed();
    const QString query = textAt(ctx.params, "query").trimmed();
    if (action.isEmpty() || query.isEmpty())
        return HandlerResult::withStatus(400, Json{{"detail", "action and query are required"}});
    const QDate today = QDateTime::fromMSecsSinceEpoch(ctx.state.now()).date();
    return HandlerResult::ok(suggestion_data::resolve(action, query, today));
}};

} // namespace

} // namespace devbackend
