// cloud-recording-upload "list_share_links": the user's links, newest first, stopped ones included.

#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

#include <algorithm>
#include <vector>

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kListLinks{
    CloudRecordings::kFunction, "list_share_links", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        // Collects copies, so sorting does not reorder the stored links. A missing table or a user
        // without links ends in a success with an empty array.
        std::vector<Json> rows;
        if (const Json *table = ctx.state.table(QLatin1String(CloudRecordings::kLinks)))
            for (const Json &row : table->value("rows", Json::array()))
                if (textAt(row, "user_id") == ctx.userId())
                    rows.push_back(row);
        // Sorts the stored rows before linkForList shapes them, so the order does not depend on
        // what the listed form contains. Text comparison puts the newest first as long as the
        // timestamps share one format.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Json &a, const Json &b) { return textAt(a, "created_at") > textAt(b, "created_at"); });
        Json links = Json::array();
        for (const Json &row : rows)
            links.push_back(CloudRecordings::linkForList(row, ctx.baseUrl));
        return CloudRecordings::success(Json{{"links", links}});
    }};

} // namespace

} // namespace devbackend
