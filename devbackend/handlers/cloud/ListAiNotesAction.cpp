// cloud-recording-upload "list_ai_notes": the user's stored notes, newest first.

#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

#include <algorithm>
#include <vector>

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kListNotes{
    CloudRecordings::kFunction, "list_ai_notes", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        // Matching rows are copied out, so the sort leaves the table's own order alone. Without a
        // table the answer is still a success, with an empty list.
        std::vector<Json> rows;
        if (const Json *table = ctx.state.table(QLatin1String(CloudRecordings::kNotes)))
            for (const Json &row : table->value("rows", Json::array()))
                if (textAt(row, "user_id") == ctx.userId())
                    rows.push_back(row);
        // The times are compared as text, which is time order only while they share one format.
        // Notes with equal times keep their table order, so repeated calls list them alike.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Json &a, const Json &b) { return textAt(a, "created_at") > textAt(b, "created_at"); });
        Json notes = Json::array();
        for (const Json &row : rows)
            notes.push_back(CloudRecordings::noteForList(row));
        return CloudRecordings::success(Json{{"notes", notes}});
    }};

} // namespace

} // namespace devbackend
