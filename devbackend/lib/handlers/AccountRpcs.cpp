// The account procedures: whether an address is registered, the profile row, and the deletion request that a
// later password sign-in withdraws.

#include "RpcRegistry.h"
#include "State.h"

namespace devbackend {

namespace {

constexpr char kProfiles[] = "user_profiles";
// Used both to compute the scheduled date and as the days remaining in the answer, so the two
// agree.
constexpr qint64 kDeletionGraceDays = 30;

// Finds the user's row by a linear search; null means that either the table or the row does not
// exist. The pointer leads into the stored rows, so use it before anything adds or removes a row.
Json *profileOf(State &state, const QString &userId)
{
    Json *table = state.table(QLatin1String(kProfiles));
    if (!table)
        return nullptr;
    for (Json &row : (*table)["rows"])
        if (textAt(row, "id") == userId)
            return &row;
    return nullptr;
}

// Needs no signed-in caller, unlike the other procedures here, and returns only whether a user was
// found, nothing from the user's record.
const RpcRegistry::Registration kCheckEmail{
    "check_email_registered", {QStringLiteral("p_email")}, [](HandlerContext &ctx) {
        return HandlerResult::ok(Json{{"exists", ctx.state.findUserByEmail(ctx.arg("p_email")) != nullptr}});
    }};

// Creates or updates the caller's own profile. The row id comes from the session and not from an
// argument, so a call cannot name another user's row.
const RpcRegistry::Registration kUpsertProfile{
    "upsert_user_profile",
    {QStringLiteral("p_email"), QStringLiteral("p_display_name"), QStringLiteral("p_avatar_url")},
    [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return HandlerResult::permissionDenied(QStringLiteral("upsert_user_profile"), false);
        const QString name = ctx.arg("p_display_name").trimmed();
        if (name.isEmpty())
            return HandlerResult::raised(QStringLiteral("이름을 입력해주세요."));
        const QString now = ctx.state.nowIso();
        Json row = {{"id", toStd(ctx.userId())}, {"email", toStd(ctx.arg("p_email").trimmed())},
                    {"display_name", toStd(name)}, {"updated_at", toStd(now)}};
        // An omitted avatar differs from an empty one: an empty argument is stored as "", while an
        // omitted one leaves the key out of an update and becomes null in a new profile.
        if (ctx.hasArg("p_avatar_url"))
            row["avatar_url"] = toStd(ctx.arg("p_avatar_url").trimmed());
        // Must run before the upsert, after which a row would exist either way. Only a first
        // profile gets created_at, so later calls send no new creation time.
        if (!profileOf(ctx.state, ctx.userId())) {
            row["created_at"] = toStd(now);
            if (!row.contains("avatar_url"))
                row["avatar_url"] = nullptr;
        }
        return HandlerResult::ok(ctx.state.upsert(QLatin1String(kProfiles), row).record);
    }};

// Marks the profile as scheduled and deletes nothing itself. An earlier request is not looked for,
// so a repeated call sets both dates anew and the 30 days start over.
const RpcRegistry::Registration kRequestDeletion{
    "request_account_deletion", {}, [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return HandlerResult::permissionDenied(QStringLiteral("request_account_deletion"), false);
        const qint64 now = ctx.state.nowMs();
        // The qint64 constant keeps the whole product in 64 bits: 30 days are 2,592,000,000 ms,
        // more than a 32-bit int can hold. Both stamps use the same `now`, so they lie exactly 30
        // days apart.
        const QString scheduled = State::isoFromMs(now + kDeletionGraceDays * 24 * 3600 * 1000);
        ctx.state.upsert(QLatin1String(kProfiles), Json{{"id", toStd(ctx.userId())},
                                                       {"deletion_status", "scheduled"},
                                                       {"deletion_requested_at", toStd(State::isoFromMs(now))},
                                                       {"deletion_scheduled_at", toStd(scheduled)}});
        return HandlerResult::ok(Json{{"success", true},
                                      {"data", {{"deletionScheduledAt", toStd(scheduled)},
                                                {"deletionDaysRemaining", kDeletionGraceDays}}}});
    }};

// Safe to repeat: without a profile or a scheduled deletion it writes nothing and still reports
// success, with "cancelled" false.
const RpcRegistry::Registration kCancelDeletion{
    "cancel_account_deletion", {}, [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return HandlerResult::permissionDenied(QStringLiteral("cancel_account_deletion"), false);
        const Json *row = profileOf(ctx.state, ctx.userId());
        // Worked out before the upsert clears the status, because the answer below reports what
        // was pending at the start.
        const bool pending = row && textAt(*row, "deletion_status") == QLatin1String("scheduled");
        if (pending)
            ctx.state.upsert(QLatin1String(kProfiles), Json{{"id", toStd(ctx.userId())},
                                                           {"deletion_status", nullptr},
                                                           {"deletion_requested_at", nullptr},
                                                           {"deletion_scheduled_at", nullptr}});
        return HandlerResult::ok(Json{{"success", true}, {"cancelled", pending}});
    }};

} // namespace

} // namespace devbackend
