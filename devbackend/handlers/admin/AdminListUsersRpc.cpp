// admin_list_users(p_search, p_filter, p_limit, p_offset): the administrators' user directory. Only a caller whose
// profile is marked as an administrator's gets it; anyone else is refused with the database's 42501, as the
// hosted procedure's own check raises it.

#include "admin/AdminDirectory.h"
#include "profile/UserProfiles.h"
#include "services/RpcRegistry.h"

namespace devbackend {

namespace {

int wholeNumber(const Json &value, int fallback)
{
    return value.is_number() ? int(value.get<double>()) : fallback;
}

const RpcRegistry::Registration kAdminListUsers{
    "admin_list_users",
    {RpcRegistry::Param("p_search", nullptr), RpcRegistry::Param("p_filter", "all"),
     RpcRegistry::Param("p_limit", AdminDirectory::kMaxLimit), RpcRegistry::Param("p_offset", 0)},
    [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return HandlerResult::permissionDenied(QStringLiteral("admin_list_users"), false);
        const Json *profile = UserProfiles::find(ctx.state, ctx.userId());
        const Json flag = profile ? profile->value("is_admin", Json()) : Json();
        if (!flag.is_boolean() || !flag.get<bool>())
            return HandlerResult::databaseError(403, QStringLiteral("42501"), QStringLiteral("forbidden: admin only"));
        const QString filter = ctx.arg("p_filter").isEmpty() ? QStringLiteral("all") : ctx.arg("p_filter");
        return HandlerResult::ok(AdminDirectory::list(ctx.state, ctx.arg("p_search"), filter,
                                                      wholeNumber(ctx.params.value("p_limit", Json()), AdminDirectory::kMaxLimit),
                                                      wholeNumber(ctx.params.value("p_offset", Json()), 0)));
    }};

} // namespace

} // namespace devbackend
