// upsert_user_profile: the signed-in user's name and picture. The app leaves out p_avatar_url when the picture
// is blank, so it defaults to null, which keeps the stored picture.

#include "model/State.h"
#include "profile/UserProfiles.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

const RpcRegistry::Registration kUpsertProfile{
    "upsert_user_profile", {"p_email", "p_display_name", RpcRegistry::Param("p_avatar_url", nullptr)},
    [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return HandlerResult::permissionDenied(QStringLiteral("upsert_user_profile"), false);
        const QString name = ctx.arg("p_display_name").trimmed();
        if (name.isEmpty())
            return HandlerResult::raised(QStringLiteral("이름을 입력해주세요."));
        const QString now = ctx.state.nowIso();
        Json row = {{"id", toStd(ctx.userId())}, {"email", toStd(ctx.arg("p_email").trimmed())},
                    {"display_name", toStd(name)}, {"updated_at", toStd(now)}};
        if (ctx.hasArg("p_avatar_url"))
            row["avatar_url"] = toStd(ctx.arg("p_avatar_url").trimmed());
        if (!UserProfiles::find(ctx.state, ctx.userId())) {
            row["created_at"] = toStd(now);
            if (!row.contains("avatar_url"))
                row["avatar_url"] = nullptr;
        }
        return HandlerResult::ok(ctx.state.upsert(QLatin1String(UserProfiles::kTable), row).record);
    }};

} // namespace

} // namespace devbackend
