/*
 * Builds the administrators' paged account list from two sources: the users of the state document,
 * each worked out into a record from its profile, billing, recording and device rows, and
 * ready-made records from the seeded table. Both kinds then pass through the same search, filter,
 * sort and paging, so a seeded record has to use the keys that liveRecord writes. Records are put
 * together anew on each call, with no cache to keep in step. A missing table or profile row gives
 * null, zero or empty fields.
 */
#include "admin/AdminDirectory.h"

#include "billing/Memberships.h"
#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "profile/UserProfiles.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

namespace devbackend {

namespace {

constexpr qint64 kDayMs = 86'400'000;

// Returns 0 for a missing or unreadable date. The callers rely on that: such a sign-up date sorts
// behind dates after 1970, and such a deletion date counts as none.
qint64 msOf(const Json &value)
{
    const QDateTime at = QDateTime::fromString(textOf(value), Qt::ISODateWithMs);
    return at.isValid() ? at.toMSecsSinceEpoch() : 0;
}

// Goes through double, so a fraction is cut off (12.9 gives 12) and integers stay exact up to
// 2^53. Text such as "12" counts as 0.
qint64 numberOf(const Json &value)
{
    return value.is_number() ? qint64(value.get<double>()) : 0;
}

// Only a real JSON true counts; a missing key, null, 1 or "true" all read as false.
bool flagOf(const Json &row, const char *key)
{
    const Json v = row.value(key, Json());
    return v.is_boolean() && v.get<bool>();
}

// The extra condition is asked only for rows that belong to the user. A table that doesn't exist
// counts as 0.
int countRows(State &state, const char *table, const QString &userId, const std::function<bool(const Json &)> &also)
{
    const Json *t = state.table(QLatin1String(table));
    if (!t)
        return 0;
    int n = 0;
    for (const Json &row : t->value("rows", Json::array()))
        if (textAt(row, "user_id") == userId && also(row))
            ++n;
    return n;
}

// One of the devbackend's own accounts, from its rows.
Json liveRecord(State &state, const Json &user)
{
    const QString id = textAt(user, "id");
    const Json *profile = UserProfiles::find(state, id);
    // An empty object stands in for a missing profile, so the lookups below fall back to their
    // defaults without a null check each.
    const Json profileRow = profile ? *profile : Json::object();
    const Json usage = Memberships::usageStatus(state, id);
    const Json billing = Memberships::billingStatus(state, id);
    const Json *billingRow = Memberships::billingRow(state, id);
    const Json metadata = user.value("user_metadata", Json::object());
    QString name = textAt(profileRow, "display_name");
    // The profile's name wins; the sign-up metadata only fills in when it is empty.
    if (name.isEmpty())
        name = textAt(metadata, "display_name");
    // Unlimited use counts as membership too. This decides whether the storage plan and its end
    // date are filled in or left null.
    const bool member = flagOf(usage, "hasActiveMembership") || flagOf(usage, "unlimited");
    const qint64 quota = Memberships::quotaBytes(state, id);
    qint64 used = 0;
    // Only active recordings take up storage, the same condition cloud_recording_count uses below,
    // so the two figures describe the same rows.
    if (const Json *t = state.table(QLatin1String(CloudRecordings::kRecordings)))
        for (const Json &row : t->value("rows", Json::array()))
            if (textAt(row, "user_id") == id && textAt(row, "status") == QLatin1String("active"))
                used += numberOf(row.value("size_bytes", Json()));
    const auto active = [](const Json &row) { return textAt(row, "status") == QLatin1String("active"); };
    Json devices = Json::array();
    // The row's single registration date serves as first registration, binding and warranty start.
    // The warranty end and days left stay null, and past owners and services are fixed at none.
    if (const Json *t = state.table(QStringLiteral("orbette_devices")))
        for (const Json &row : t->value("rows", Json::array()))
            if (textAt(row, "user_id") == id)
                devices.push_back(Json{{"serial_number", row.value("serial_number", Json())},
                                       {"product_name", row.value("product_name", Json())},
                                       {"firmware_version", row.value("firmware_version", Json())},
                                       {"first_registered_at", row.value("registered_at", Json())},
                                       {"bound_at", row.value("registered_at", Json())},
                                       {"warranty_started_at", row.value("registered_at", Json())},
                                       {"warranty_ends_at", Json()},
                                       {"warranty_active", true},
                                       {"warranty_days_left", Json()},
                                       {"past_owners_count", 0},
                                       {"services", Json::array()}});
    // Both an empty status and "none" mean there was no refund.
    const QString refund = textAt(billing, "refundStatus");
    // Some fields are constants here, such as the platform and the claimed trial. The masked
    // customer id is made from the first four characters of the account id, not from a payment id.
    // The storage percentage is rounded to one decimal: 1,234 of 10,000 bytes gives 123.4, rounded
    // to 123, so 12.3. A quota of 0 gives 0.0 instead of dividing by zero.
    return Json{{"user_id", toStd(id)},
                {"email", user.value("email", Json())},
                {"display_name", toStd(name)},
                {"provider", user.value("app_metadata", Json::object()).value("provider", Json("email"))},
                {"membership_plan", usage.value("membershipPlan", Json())},
                {"membership_status", usage.value("membershipStatus", Json())},
                {"joined_at", user.value("created_at", Json())},
                {"last_sign_in_at", user.value("last_sign_in_at", Json())},
                {"email_confirmed_at", user.value("email_confirmed_at", Json())},
                {"billing_provider", billingRow ? billing.value("provider", Json()) : Json()},
                {"stripe_customer_id_masked", billingRow && textAt(billing, "provider") == QLatin1String("stripe")
                                                  ? Json("cus_****" + toStd(id.left(4)))
                                                  : Json()},
                {"current_period_started_at", billing.value("currentPeriodStartedAt", Json())},
                {"current_period_ends_at", billing.value("currentPeriodEndsAt", Json())},
                {"cycle_anchor_at", billing.value("currentPeriodStartedAt", Json())},
                {"cancel_at_period_end", flagOf(billing, "cancelAtPeriodEnd")},
                {"canceled_at", Json()},
                {"last_payment_failed_at", Json()},
                {"payment_failed_count", billing.value("paymentFailedCount", Json(0))},
                {"has_refund_record", !refund.isEmpty() && refund != QLatin1String("none")},
                {"free_trial_claimed", true},
                {"has_subscribed", flagOf(usage, "everSubscribed")},
                {"free_total_seconds", usage.value("freeTotalSeconds", Json(0))},
                {"free_used_seconds", usage.value("freeUsedSeconds", Json(0))},
                {"free_note_total_count", usage.value("freeNoteTotalCount", Json(0))},
                {"free_note_used_count", usage.value("freeNoteUsedCount", Json(0))},
                {"storage_plan", member ? usage.value("membershipPlan", Json()) : Json()},
                {"used_bytes", used},
                {"quota_bytes", quota},
                {"storage_used_pct", quota > 0 ? double(qRound(double(used) * 1000.0 / double(quota))) / 10.0 : 0.0},
                {"storage_membership_ends_at", member ? usage.value("membershipEndsAt", Json()) : Json()},
                {"cloud_recording_count", countRows(state, CloudRecordings::kRecordings, id, active)},
                {"ai_note_count", countRows(state, CloudRecordings::kNotes, id, [](const Json &) { return true; })},
                {"active_share_link_count", countRows(state, CloudRecordings::kLinks, id, active)},
                {"active_orbette_count", devices.size()},
                {"active_orbettes", devices},
                {"past_orbettes", Json::array()},
                {"last_platform", "windows"},
                {"last_device_model", "Windows PC"},
                {"last_device_seen_at", user.value("last_sign_in_at", Json())},
                {"deletion_status", profileRow.value("deletion_status", Json())},
                {"deletion_scheduled_at", profileRow.value("deletion_scheduled_at", Json())}};
}

bool contains(const Json &record, const char *key, const QString &needle)
{
    return textAt(record, key).contains(needle, Qt::CaseInsensitive);
}

// An empty search matches every record. Otherwise one hit in the e-mail, the name or a serial
// number is enough, and past devices count as well as active ones.
bool matchesSearch(const Json &record, const QString &search)
{
    if (search.isEmpty())
        return true;
    if (contains(record, "email", search) || contains(record, "display_name", search))
        return true;
    for (const char *list : {"active_orbettes", "past_orbettes"})
        for (const Json &device : record.value(list, Json::array()))
            if (device.is_object() && contains(device, "serial_number", search))
                return true;
    return false;
}

// A filter name not handled here, "all" included, lets every record through.
bool matchesFilter(const Json &record, const QString &filter)
{
    if (filter == QLatin1String("paid"))
        return textAt(record, "membership_status") == QLatin1String("active");
    if (filter == QLatin1String("failed_pay"))
        return numberOf(record.value("payment_failed_count", Json())) > 0;
    if (filter == QLatin1String("refunded"))
        return flagOf(record, "has_refund_record");
    // A missing key reads as null, so only a record that has a deletion date stays.
    if (filter == QLatin1String("pending_delete"))
        return !record.value("deletion_scheduled_at", Json()).is_null();
    return true;
}

} // namespace

Json AdminDirectory::list(State &state, const QString &search, const QString &filter, int limit, int offset)
{
    std::vector<Json> records;
    for (const Json &user : state.doc().value("users", Json::array()))
        records.push_back(liveRecord(state, user));
    // Seeded rows are wrapped: the record sits under "record", and rows without an object there
    // are skipped.
    if (const Json *t = state.table(QLatin1String(kSeededUsers)))
        for (const Json &row : t->value("rows", Json::array()))
            if (row.value("record", Json()).is_object())
                records.push_back(row["record"]);

    const QString needle = search.trimmed();
    Json out = Json::array();
    // Holds pointers into records, which must therefore not grow or be reordered from here on.
    // Sorting moves only the pointers, not the large JSON objects.
    std::vector<const Json *> matched;
    for (const Json &record : records)
        if (matchesSearch(record, needle) && matchesFilter(record, filter))
            matched.push_back(&record);
    // Newest sign-up first. Being stable, the sort keeps accounts with equal dates in the order
    // they were gathered, so pages don't shift between calls on unchanged data.
    std::stable_sort(matched.begin(), matched.end(), [](const Json *a, const Json *b) {
        return msOf(a->value("joined_at", Json())) > msOf(b->value("joined_at", Json()));
    });
    const qint64 now = state.nowMs();
    const int first = std::max(offset, 0);
    // A limit of 500 becomes 200, and a negative one becomes 0, which gives an empty list. An
    // offset past the end also gives an empty list.
    const int count = std::clamp(limit, 0, kMaxLimit);
    for (int i = first; i < int(matched.size()) && int(out.size()) < count; ++i) {
        // A copy, because the countdown is added only to the records that are returned.
        Json record = *matched[size_t(i)];
        // Days left are counted from now, so a seeded deletion date reads as a real countdown.
        const qint64 at = msOf(record.value("deletion_scheduled_at", Json()));
        // Rounds up to whole days: 25 hours ahead shows 2 and one millisecond ahead shows 1. A
        // date already past shows 0, and no date shows null.
        record["deletion_days_remaining"] = at > 0 ? Json(std::max<qint64>(0, (at - now + kDayMs - 1) / kDayMs)) : Json();
        out.push_back(std::move(record));
    }
    return out;
}

} // namespace devbackend
