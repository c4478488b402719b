/*
 * Works out what a user may do from two rows, one for usage and one for billing, and changes both
 * when a plan starts, ends or is replaced by a demo scenario. The membership's status and end date
 * are held in both rows, so startPlan and endPlan write the two together. Whether a membership is
 * active is decided on each read by comparing its end with the present time, so one that runs out
 * needs no write. Usage writes all go through setUsage. Nothing here calls state.save(); that is
 * left to callers, as CheckoutSessions::settle does.
 */
#include "billing/Memberships.h"

#include "model/State.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace devbackend {

namespace {

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kFreeQuota = 1'073'741'824;       // 1 GiB
constexpr qint64 kMemberQuota = 10'737'418'240;    // 10 GiB

// Gives 0 for a missing, empty or unreadable date. Callers take 0 as "no date": a membership
// without an end does not run out, and a refund limit of 0 has already passed.
qint64 msOf(const Json &value)
{
    const QString text = textOf(value);
    if (text.isEmpty())
        return 0;
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    return at.isValid() ? at.toMSecsSinceEpoch() : 0;
}

// The type is tested as well because value() uses its default only for an absent key; a null or a
// text under the key also gives the fallback.
qint64 number(const Json &row, const char *key, qint64 fallback = 0)
{
    const Json v = row.value(key, Json());
    return v.is_number() ? v.get<qint64>() : fallback;
}

bool flag(const Json &row, const char *key)
{
    const Json v = row.value(key, Json());
    return v.is_boolean() && v.get<bool>();
}

// The reverse of msOf: 0 or less becomes a JSON null and not a date in 1970.
Json iso(qint64 ms)
{
    return ms > 0 ? Json(toStd(State::isoFromMs(ms))) : Json();
}

Json *usageRow(State &state, const QString &userId)
{
    return state.findRow(QLatin1String(Memberships::kUsage), [&](const Json &row) { return textAt(row, "user_id") == userId; });
}

// Every usage-row change goes through here, so the realtime UPDATE the workspace listens to always fires.
void setUsage(State &state, const QString &userId, Json set)
{
    // Stamped on every call, so even an empty set changes the row.
    set["updated_at"] = toStd(state.nowIso());
    if (usageRow(state, userId)) {
        state.update(QLatin1String(Memberships::kUsage), [&](const Json &row) { return textAt(row, "user_id") == userId; }, set);
        return;
    }
    // A new row takes the highest id plus one: 1, 2 and 5 give 6, and an empty or absent table
    // gives 1. An existing row has returned above and keeps its id.
    qint64 next = 1;
    if (const Json *table = state.table(QLatin1String(Memberships::kUsage)))
        for (const Json &row : table->value("rows", Json::array()))
            next = std::max(next, number(row, "id") + 1);
    set["id"] = next;
    set["user_id"] = toStd(userId);
    state.upsert(QLatin1String(Memberships::kUsage), set);
}

void setBilling(State &state, const QString &userId, Json set)
{
    // Written over whatever the set holds, so a scenario's billing section cannot name another
    // user.
    set["user_id"] = toStd(userId);
    state.upsert(QLatin1String(Memberships::kBilling), set);
}

} // namespace

void Memberships::updateUsage(State &state, const QString &userId, Json set)
{
    // Anything but an object, such as null, is replaced by an empty object, because setUsage
    // assigns by key.
    setUsage(state, userId, set.is_object() ? std::move(set) : Json::object());
}

Json *Memberships::billingRow(State &state, const QString &userId)
{
    return state.findRow(QLatin1String(kBilling), [&](const Json &row) { return textAt(row, "user_id") == userId; });
}

// The end itself is already outside the period: the membership is active only while the end is
// later than now. A stored "active" is therefore not enough on its own.
bool Memberships::isActive(State &state, const Json &billing)
{
    const qint64 ends = msOf(billing.value("current_period_ends_at", Json()));
    return textAt(billing, "status") == QLatin1String("active") && (ends == 0 || ends > state.nowMs());
}

// Computes the usage answer that quotaBytes and takeFreeNote also read, so renaming a key here
// affects them too.
Json Memberships::usageStatus(State &state, const QString &userId)
{
    // A user without a row is read as an empty object, and so gets the defaults below: 18,000
    // seconds (five hours) and three notes, nothing used.
    const Json row = usageRow(state, userId) ? *usageRow(state, userId) : Json::object();
    const qint64 total = number(row, "free_total_seconds", 18'000);
    // Keeps the used part between 0 and the total, so overuse shows as nothing left: 20,000 of
    // 18,000 seconds is reported as 18,000 used and 0 remaining. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow.
    const qint64 used = std::clamp<qint64>(number(row, "free_used_seconds"), 0, std::max<qint64>(total, 0));
    const qint64 notes = number(row, "free_note_total_count", 3);
    const qint64 notesUsed = std::clamp<qint64>(number(row, "free_note_used_count"), 0, std::max<qint64>(notes, 0));
    const qint64 ends = msOf(row.value("membership_ends_at", Json()));
    // The same rule as isActive, applied to the usage row's own status and end date.
    const bool member = textAt(row, "membership_status") == QLatin1String("active") && (ends == 0 || ends > state.nowMs());
    const Json plan = row.value("membership_plan", Json());
    // freeBenefitActive needs either minutes or notes, not both: 0 seconds and one note left still
    // count. It is false for members and unlimited accounts, whatever allowance they have left.
    return Json{{"freeTotalSeconds", total},
                {"freeUsedSeconds", used},
                {"freeRemainingSeconds", total - used},
                {"freeNoteTotalCount", notes},
                {"freeNoteUsedCount", notesUsed},
                {"freeNoteRemainingCount", notes - notesUsed},
                {"membershipPlan", plan.is_null() ? Json("none") : plan},
                {"membershipStatus", member ? Json("active") : Json(textAt(row, "membership_status").isEmpty() ? "inactive" : toStd(textAt(row, "membership_status")))},
                {"membershipStartedAt", row.value("membership_started_at", Json())},
                {"membershipEndsAt", row.value("membership_ends_at", Json())},
                {"hasActiveMembership", member},
                {"unlimited", flag(row, "unlimited")},
                {"everSubscribed", flag(row, "ever_subscribed")},
                {"freeBenefitActive", !member && !flag(row, "unlimited") && (total - used > 0 || notes - notesUsed > 0)}};
}

Json Memberships::billingStatus(State &state, const QString &userId)
{
    // Without a billing row the answer is a fixed set of defaults that offers a payment; the date
    // keys are left out of it.
    const Json *found = billingRow(state, userId);
    if (!found)
        return Json{{"plan", "none"},        {"status", "inactive"}, {"provider", "stripe"},
                    {"cancelAtPeriodEnd", false}, {"paymentFailedCount", 0}, {"hasUsageAfterPayment", false},
                    {"canRefund", false},     {"actionLabel", "맴버쉽 결제"}, {"refundStatus", "none"}};
    const Json &b = *found;
    const bool active = isActive(state, b);
    const QString provider = textAt(b, "provider").isEmpty() ? QStringLiteral("stripe") : textAt(b, "provider");
    const qint64 refundUntil = msOf(b.value("refund_until", Json()));
    // A refund is offered only for an active Stripe membership inside its refund period, with no
    // use since the payment and no cancellation pending. A missing refund date is 0 and fails the
    // comparison.
    const bool canRefund = active && provider == QLatin1String("stripe") && refundUntil > state.nowMs()
                           && !flag(b, "has_usage_after_payment") && !flag(b, "cancel_at_period_end");
    // Inactive is tested first because the cancellation flag can still be set on a row whose
    // period has run out; such a user is offered a payment and not a renewal.
    const char *label = !active                            ? "맴버쉽 결제"
                        : flag(b, "cancel_at_period_end") ? "맴버쉽 재갱신"
                        : canRefund                        ? "취소 및 환불"
                                                           : "맴버쉽 해제";
    // A row still stored as "active" after its end is reported as "expired"; other stored statuses
    // pass through unchanged.
    return Json{{"plan", b.value("plan", Json("none"))},
                {"status", active ? Json("active") : Json(textAt(b, "status") == QLatin1String("active") ? "expired" : toStd(textAt(b, "status")))},
                {"provider", toStd(provider)},
                {"currentPeriodStartedAt", b.value("current_period_started_at", Json())},
                {"currentPeriodEndsAt", b.value("current_period_ends_at", Json())},
                {"cancelAtPeriodEnd", flag(b, "cancel_at_period_end")},
                {"paymentFailedCount", number(b, "payment_failed_count")},
                {"refundUntil", b.value("refund_until", Json())},
                {"hasUsageAfterPayment", flag(b, "has_usage_after_payment")},
                {"canRefund", canRefund},
                {"actionLabel", label},
                {"refundStatus", b.value("refund_status", Json("none"))},
                {"dataDeletionAt", b.value("data_deletion_at", Json())}};
}

qint64 Memberships::quotaBytes(State &state, const QString &userId)
{
    const Json usage = usageStatus(state, userId);
    // Being a member or being marked unlimited is enough for the larger quota. It is worked out on
    // each call, so the quota drops as soon as the membership runs out.
    return flag(usage, "hasActiveMembership") || flag(usage, "unlimited") ? kMemberQuota : kFreeQuota;
}

bool Memberships::takeFreeNote(State &state, const QString &userId)
{
    // Members and unlimited accounts return before the count, so their notes do not use up the
    // free ones.
    const Json usage = usageStatus(state, userId);
    if (flag(usage, "hasActiveMembership") || flag(usage, "unlimited"))
        return true;
    if (number(usage, "freeNoteRemainingCount") <= 0)
        return false;
    // With three notes and two used, one remains; this stores 3 and the next call is refused. For
    // a user without a row, setUsage creates it with a count of 1.
    setUsage(state, userId, Json{{"free_note_used_count", number(usage, "freeNoteUsedCount") + 1}});
    return true;
}

void Memberships::startPlan(State &state, const QString &userId, const QString &plan, const QString &provider)
{
    const qint64 now = state.nowMs();
    // Any plan but "annual" lasts 30 days. The period is counted from now, so time left on an
    // earlier plan is not added.
    const qint64 ends = now + (plan == QLatin1String("annual") ? 365 : 30) * kDayMs;
    // Looked up before the write so the card already on file carries over to the new period. A
    // first purchase has no row and gets the default card.
    const Json *old = billingRow(state, userId);
    setBilling(state, userId,
               Json{{"plan", toStd(plan)},
                    {"status", "active"},
                    {"provider", toStd(provider)},
                    {"current_period_started_at", iso(now)},
                    {"current_period_ends_at", iso(ends)},
                    {"cancel_at_period_end", false},
                    {"payment_failed_count", 0},
                    {"refund_until", iso(now + 7 * kDayMs)},
                    {"has_usage_after_payment", false},
                    {"refund_status", "none"},
                    {"data_deletion_at", nullptr},
                    {"card_brand", old ? old->value("card_brand", Json("visa")) : Json("visa")},
                    {"card_last4", old ? old->value("card_last4", Json("4242")) : Json("4242")}});
    // Takes the same start and end as the billing row, so both rows agree on when the membership
    // stops.
    setUsage(state, userId,
             Json{{"membership_plan", toStd(plan)},
                  {"membership_status", "active"},
                  {"membership_started_at", iso(now)},
                  {"membership_ends_at", iso(ends)},
                  {"ever_subscribed", true}});
}

void Memberships::endPlan(State &state, const QString &userId, const QString &refundStatus)
{
    // The end is set to now along with the status, so the stored period does not go on showing a
    // future date. Plan and provider are not part of the change.
    setBilling(state, userId,
               Json{{"status", "inactive"}, {"cancel_at_period_end", false}, {"refund_status", toStd(refundStatus)},
                    {"current_period_ends_at", iso(state.nowMs())}});
    setUsage(state, userId, Json{{"membership_status", "inactive"}, {"membership_ends_at", iso(state.nowMs())}});
}

qint64 Memberships::monthlyCredit(State &state, const Json &billing)
{
    // The unused share of the period at the monthly price, to the nearest won: the same sum the billing dialog
    // shows beside the quote.
    const qint64 start = msOf(billing.value("current_period_started_at", Json())) / 1000;
    // Whole seconds, like the start above, so the share is computed in the same unit throughout.
    const qint64 end = msOf(billing.value("current_period_ends_at", Json())) / 1000;
    const qint64 length = end - start;
    const qint64 left = end - state.nowMs() / 1000;
    // Missing dates arrive as 0, and a period that is empty, reversed or over has nothing to
    // credit. This also keeps the division below from dividing by zero.
    if (start <= 0 || end <= 0 || length <= 0 || left <= 0)
        return 0;
    // With 10 of 30 days left, a third of 5,900 is 1,966.67, which rounds to 1,967, and the result
    // is -1967. The monthly price is used whatever the row's plan, so callers should pass a
    // monthly one.
    const qint64 credit = std::llround(double(left) / double(length) * double(kMonthlyPrice));
    // The upper limit matters when the start lies in the future: more time is then left than the
    // period is long, and the credit stays at one month's price.
    return -std::clamp<qint64>(credit, 0, kMonthlyPrice);
}

bool Memberships::applyScenario(State &state, const QString &userId, const QString &name)
{
    // Looked up before anything is written, so an unknown name leaves the account as it was.
    const Json *scenario = state.findRow(QLatin1String(kScenarios), [&](const Json &row) { return textAt(row, "name") == name; });
    if (!scenario)
        return false;
    // Read once, so all dates of the scenario are measured from the same moment.
    const qint64 now = state.nowMs();
    // Dates in a scenario are days from now, so a demo looks the same whenever it is run.
    auto days = [&](const Json &section, const char *key) {
        // Multiplying before the cast keeps parts of a day: -0.5 becomes 43,200,000 ms, or twelve
        // hours, ago. Anything but a number becomes null, which means no date.
        const Json v = section.value(key, Json());
        return v.is_number() ? iso(now + qint64(v.get<double>() * double(kDayMs))) : Json();
    };
    const Json usage = scenario->value("usage", Json::object());
    // The day counts are read from the untouched original and the dates written into this copy.
    // Only keys the scenario names are converted, so an absent date is not turned into null.
    Json usageSet = usage;
    for (const char *key : {"membership_started_at", "membership_ends_at"})
        if (usage.contains(key))
            usageSet[key] = days(usage, key);
    // The usage row is changed in place and not replaced, so columns the scenario leaves out keep
    // their earlier values.
    setUsage(state, userId, usageSet);
    const Json billing = scenario->value("billing", Json());
    // A scenario without a billing section means an account that has no billing row, for which
    // billingStatus gives its defaults.
    if (billing.is_null()) {
        state.remove(QLatin1String(kBilling), [&](const Json &row) { return textAt(row, "user_id") == userId; });
        return true;
    }
    Json billingSet = billing;
    for (const char *key : {"current_period_started_at", "current_period_ends_at", "refund_until", "data_deletion_at"})
        if (billing.contains(key))
            billingSet[key] = days(billing, key);
    // The old row is removed first so fields the scenario does not name, such as a refund date
    // from an earlier state, do not linger in the new one.
    state.remove(QLatin1String(kBilling), [&](const Json &row) { return textAt(row, "user_id") == userId; });
    setBilling(state, userId, billingSet);
    return true;
}

} // namespace devbackend
