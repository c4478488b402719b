// cloud-recording-upload "delete_ai_note": removes one of the user's notes; links to it stop.

#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

namespace devbackend {

namespace {

// Deletes a note by id for its signed-in owner, then marks the links that point at it as revoked.
// The removal also serves as the ownership check, so it has to come before the links are touched.
const FunctionRegistry::ActionRegistration kDeleteNote{
    CloudRecordings::kFunction, "delete_ai_note", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        const QString id = ctx.arg("noteId").trimmed();
        const QString user = ctx.userId();
        const auto removed = ctx.state.remove(QLatin1String(CloudRecordings::kNotes), [&](const Json &row) {
            return textAt(row, "id") == id && textAt(row, "user_id") == user;
        });
        if (removed.empty())
            return CloudRecordings::failure("이미 삭제되었거나 찾을 수 없는 AI 노트입니다.");
        // The link rows stay, with only their status changed. The type is matched along with the
        // id, since a link's source_id may name a recording instead.
        ctx.state.update(QLatin1String(CloudRecordings::kLinks),
                         [&](const Json &row) {
                             return textAt(row, "source_id") == id && textAt(row, "source_type") == QLatin1String("ai_note");
                         },
                         Json{{"status", "revoked"}});
        return CloudRecordings::success();
    }};

} // namespace

} // namespace devbackend
