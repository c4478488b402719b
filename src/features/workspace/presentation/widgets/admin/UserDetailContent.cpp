/*
 * Turns one user record into the finished texts of the detail pane, so that drawing needs no
 * further look at the record. of() reads it from top to bottom: the header, the four fixed
 * sections, the devices and then the closing sections. Small helpers read a key and supply its
 * fallback, which lets the rows stand as plain tables of label and text. Devices go through
 * deviceOf(), which hands their service entries to serviceOf(). value() goes the other way and
 * finds a finished row by its section title and label.
 */
#include "features/workspace/presentation/widgets/admin/UserDetailContent.h"

#include "features/workspace/presentation/widgets/admin/AdminFormat.h"
#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "theme/Tokens.h"

#include <nlohmann/json.hpp>

namespace d = admin_texts::detail;

namespace {

// Compared with case and at the start only: "demo-1" is dropped, while "Demo-1" and "see demo-1"
// are kept.
constexpr char kDemoNotes[] = "demo-";
// Must match the record's word exactly, case included, for a service to count as completed.
constexpr char kCompleted[] = "completed";

using Row = UserDetailContent::Row;

QString dash()
{
    return QStringLiteral("-");
}

// A text value as it stands, "-" when it is absent or empty.
QString textOr(const json::Json &record, const char *key)
{
    const QString text = json::textAt(record, key);
    return text.isEmpty() ? dash() : text;
}

// The unit follows the digits directly, so a unit that needs a space in front has to bring it in
// its own text.
QString countWith(const json::Json &record, const char *key, const char *unit)
{
    return QString::number(AdminFormat::count(json::at(record, key))) + u(unit);
}

QString yesNo(bool set, const char *yes, const char *no)
{
    return u(set ? yes : no);
}

// Each end is formatted on its own, so an unknown end leaves the other one readable.
QString dateRange(const json::Json &record, const char *from, const char *to)
{
    return AdminFormat::date(json::at(record, from)) + QStringLiteral(" ~ ") + AdminFormat::date(json::at(record, to));
}

QString dateTime(const json::Json &record, const char *key)
{
    return AdminFormat::dateTime(json::at(record, key));
}

// The maps of a list; anything else in it, and a list that is no list, gives nothing.
QList<json::Json> mapsOf(const json::Json &value)
{
    QList<json::Json> out;
    // Needed because a JSON object can be iterated too: without this test the values of a map of
    // maps would pass for list entries.
    if (!value.is_array())
        return out;
    for (const json::Json &element : value)
        if (element.is_object())
            out << element;
    return out;
}

// The status stays in the record's own wording, unlike the type, which becomes a label; completed
// is kept beside it so that a reader need not compare words.
UserDetailContent::Service serviceOf(const json::Json &s)
{
    UserDetailContent::Service out;
    out.type = AdminFormat::serviceType(json::textAt(s, "service_type"));
    out.date = AdminFormat::date(json::at(s, "service_date"));
    out.status = json::textAt(s, "status");
    out.completed = out.status == QLatin1String(kCompleted);
    out.description = json::textAt(s, "description");
    QStringList staff;
    const QString technician = json::textAt(s, "technician");
    if (!technician.isEmpty())
        staff << u(d::kTechnician) + technician;
    // A cost of 0 adds no part. With a technician and a cost the line has two parts and the
    // separator between them, with one of the two it has no separator, and with neither it is
    // empty and so not shown.
    const qint64 cost = AdminFormat::count(json::at(s, "cost_krw"));
    if (cost > 0)
        staff << u(d::kCost) + AdminFormat::won(cost);
    out.staffLine = staff.join(QStringLiteral("  ·  "));
    const QString notes = json::textAt(s, "notes");
    // Notes the seeding tools leave behind are for them, not for the administrator.
    if (!notes.startsWith(QLatin1String(kDemoNotes)))
        out.notes = notes;
    return out;
}

// Keeps "no number" apart from 0, which count() alone cannot do: 0 gives a text with zero days, a
// null gives the wording without days.
std::optional<qint64> daysLeft(const json::Json &device)
{
    const json::Json &days = json::at(device, "warranty_days_left");
    if (!days.is_number())
        return std::nullopt;
    return AdminFormat::count(days);
}

// Builds both kinds of device, which share the serial, product and services but differ in badge
// and rows. past is the caller's word for which list the entry came from; nothing in the entry
// itself is asked.
UserDetailContent::Device deviceOf(const json::Json &o, bool past)
{
    UserDetailContent::Device out;
    out.past = past;
    out.serial = textOr(o, "serial_number");
    out.product = json::textAt(o, "product_name");
    // This flag alone decides between active and expired. The days and the end date only add
    // detail, so an entry with the flag off and 30 days left still reads as expired.
    const bool warranty = json::flagAt(o, "warranty_active");
    const std::optional<qint64> days = daysLeft(o);
    const QString ends = AdminFormat::date(json::at(o, "warranty_ends_at"));
    // A past device has a badge in either case, and the two looks differ in wording only.
    if (past) {
        out.badge = json::flagAt(o, "currently_owned_by_others")
            ? MiniBadge::Look{u(d::kOwnedByOthers), theme::Color::AdminGrey, theme::Color::AdminNeutralBadgeBg}
            : MiniBadge::Look{u(d::kUnused), theme::Color::AdminGrey, theme::Color::AdminNeutralBadgeBg};
        // Tested for empty before it is formatted, so that an unknown reason shows "-". The
        // warranty text below it has three cases: flag off gives expired with the end date, flag
        // on with 12 days gives the 12 days and the date, flag on without a number gives active
        // with the date.
        const QString reason = json::textAt(o, "release_reason");
        QString warrantyText;
        if (!warranty)
            warrantyText = d::withDate(d::kExpired, ends);
        else if (days)
            warrantyText = d::activeDaysLeftUntil(*days, ends);
        else
            warrantyText = d::withDate(d::kActive, ends);
        out.rows = {{u(d::kOwnedPeriod), dateRange(o, "first_owned_from", "last_owned_until")},
                    {u(d::kReleaseReason), reason.isEmpty() ? dash() : AdminFormat::releaseReason(reason)},
                    {u(d::kOwnedTimes), countWith(o, "ownership_session_count", d::kTimes)},
                    {u(d::kFirmware), textOr(o, "firmware_version")},
                    {u(d::kWarranty), warrantyText}};
    } else {
        // A current device under warranty keeps its badge unset; only the expired case is marked.
        if (!warranty)
            out.badge = MiniBadge::Look{u(d::kWarrantyExpired), theme::Color::AdminRed, theme::Color::AdminRedBg};
        // Carries no end date, unlike the text of a past device, because the warranty row just
        // above it already shows the whole range.
        QString state = u(d::kExpired);
        if (warranty)
            state = days ? d::activeDaysLeft(*days) : u(d::kActive);
        out.rows = {{u(d::kFirmware), textOr(o, "firmware_version")},
                    {u(d::kRegistered), dateTime(o, "first_registered_at")},
                    {u(d::kBound), dateTime(o, "bound_at")},
                    {u(d::kWarranty), dateRange(o, "warranty_started_at", "warranty_ends_at")},
                    {u(d::kWarrantyState), state},
                    {u(d::kPastOwners), countWith(o, "past_owners_count", d::kPeople)}};
    }
    // Must come after the branches above: they assign rows as a whole, so a row appended earlier
    // would be lost. The test below looks at the services actually taken over, so a list holding
    // nothing but non-maps also ends in the "none" row.
    for (const json::Json &service : mapsOf(json::at(o, "services")))
        out.services << serviceOf(service);
    if (out.services.isEmpty())
        out.rows << Row{u(d::kServices), u(d::kHasNot)};
    return out;
}

} // namespace

// The sections are added whatever the record holds, so an empty record gives the same rows filled
// with fallbacks. Only noDevices and the deletion section depend on what is there. The order of
// adding is the order kept in the lists.
UserDetailContent UserDetailContent::of(const json::Json &r)
{
    UserDetailContent c;
    // Trimmed first, so a name of blanks counts as no name and the e-mail becomes the title; with
    // neither, the title is "-".
    const QString name = json::textAt(r, "display_name").trimmed();
    const QString email = json::textAt(r, "email");
    const QString emailShown = email.isEmpty() ? dash() : email;
    c.header.title = name.isEmpty() ? emailShown : name;
    // Left unset when the e-mail is already the title, so it does not appear twice. Beneath a name
    // it is set even when unknown, then as "-".
    if (!name.isEmpty())
        c.header.email = emailShown;
    c.header.provider = json::textAt(r, "provider");

    // The confirmation row goes by presence: any value but null under its key reads as confirmed,
    // and the date itself is not looked at.
    c.sections << Section{
        u(d::kAccount),
        {{u(d::kUserId), textOr(r, "user_id")},
         {u(d::kEmail), textOr(r, "email")},
         {u(d::kDisplayName), textOr(r, "display_name")},
         {u(d::kProvider), textOr(r, "provider")},
         {u(d::kJoined), dateTime(r, "joined_at")},
         {u(d::kLastSignIn), dateTime(r, "last_sign_in_at")},
         {u(d::kEmailConfirmed), yesNo(!json::at(r, "email_confirmed_at").is_null(), d::kConfirmed, d::kUnconfirmed)}}};
    c.sections << Section{
        u(d::kMembership),
        {{u(d::kPlan), textOr(r, "membership_plan")},
         {u(d::kStatus), textOr(r, "membership_status")},
         {u(d::kBillingProvider), textOr(r, "billing_provider")},
         {u(d::kStripeId), textOr(r, "stripe_customer_id_masked")},
         {u(d::kPeriod), dateRange(r, "current_period_started_at", "current_period_ends_at")},
         {u(d::kCycleAnchor), dateTime(r, "cycle_anchor_at")},
         {u(d::kCancelAtEnd), yesNo(json::flagAt(r, "cancel_at_period_end"), d::kYes, d::kNo)},
         {u(d::kCanceledAt), dateTime(r, "canceled_at")},
         {u(d::kFailedCount), countWith(r, "payment_failed_count", d::kTimes)},
         {u(d::kLastFailed), dateTime(r, "last_payment_failed_at")},
         {u(d::kRefund), yesNo(json::flagAt(r, "has_refund_record"), d::kHas, d::kHasNot)},
         {u(d::kFreeTrial), yesNo(json::flagAt(r, "free_trial_claimed"), d::kReceived, d::kNotReceived)},
         {u(d::kSubscribed), yesNo(json::flagAt(r, "has_subscribed"), d::kYes, d::kNo)}}};
    c.sections << Section{u(d::kUsage),
                          {{u(d::kFreeTotal), AdminFormat::duration(json::at(r, "free_total_seconds"))},
                           {u(d::kFreeUsed), AdminFormat::duration(json::at(r, "free_used_seconds"))},
                           {u(d::kFreeNoteTotal), countWith(r, "free_note_total_count", d::kTimes)},
                           {u(d::kFreeNoteUsed), countWith(r, "free_note_used_count", d::kTimes)}}};
    // Not limited to 100, unlike the bar of the directory's row: 45.26 gives "45.3%", 120 gives
    // "120.0%" and a missing number "0.0%".
    const double percent = json::number(json::at(r, "storage_used_pct")).value_or(0);
    // An absent storage plan reads as the trial plan here, where the membership section shows "-"
    // for an absent plan. The device count in the last row is the record's own number, not the
    // length of the list read below.
    c.sections << Section{u(d::kCloud),
                          {{u(d::kPlan), json::optionalTextAt(r, "storage_plan").value_or(admin_texts::trialPlan())},
                           {u(d::kUsedOfQuota),
                            AdminFormat::bytes(json::at(r, "used_bytes")) + QStringLiteral(" / ") +
                                AdminFormat::bytes(json::at(r, "quota_bytes"))},
                           {u(d::kUsedPercent), QString::number(percent, 'f', 1) + QStringLiteral("%")},
                           {u(d::kQuotaEnds), dateTime(r, "storage_membership_ends_at")},
                           {u(d::kRecordings), countWith(r, "cloud_recording_count", d::kPieces)},
                           {u(d::kNotes), countWith(r, "ai_note_count", d::kPieces)},
                           {u(d::kShareLinks), countWith(r, "active_share_link_count", d::kPieces)},
                           {u(d::kActiveOrbettes), countWith(r, "active_orbette_count", d::kPieces)}}};

    for (const json::Json &device : mapsOf(json::at(r, "active_orbettes")))
        c.current << deviceOf(device, false);
    for (const json::Json &device : mapsOf(json::at(r, "past_orbettes")))
        c.past << deviceOf(device, true);
    // Judged after mapsOf() has dropped what is not a map, so two lists of unusable entries count
    // as no devices. One device in either list is enough to leave this unset.
    if (c.current.isEmpty() && c.past.isEmpty())
        c.noDevices = Section{u(d::kOrbette), {{u(d::kHistory), u(d::kHasNot)}}};

    // Added even when no device is known, with fallbacks in its rows.
    c.closing << Section{u(d::kLastDevice),
                         {{u(d::kPlatform), textOr(r, "last_platform")},
                          {u(d::kModel), textOr(r, "last_device_model")},
                          {u(d::kLastSeen), dateTime(r, "last_device_seen_at")}}};
    // The date alone decides: a deletion status or a number of days without it does not bring up
    // the section.
    if (!json::at(r, "deletion_scheduled_at").is_null())
        c.closing << Section{u(d::kDeletion),
                             {{u(d::kStatus), textOr(r, "deletion_status")},
                              {u(d::kDeletionAt), dateTime(r, "deletion_scheduled_at")},
                              {u(d::kDaysLeft), countWith(r, "deletion_days_remaining", d::kDays)}}};
    return c;
}

// Both words must match exactly. The title is needed because labels repeat: the plan label stands
// in the membership and the cloud section, the status label in membership and deletion. No value
// at all means no such row, which differs from a row whose value is "-". Rows inside devices are
// not searched.
std::optional<QString> UserDetailContent::value(const QString &title, const QString &label) const
{
    for (const QList<Section> *list : {&sections, &closing})
        for (const Section &section : *list)
            if (section.title == title)
                for (const Row &row : section.rows)
                    if (row.label == label)
                        return row.value;
    // Held as an optional and not in a list, so the loop above does not reach it.
    if (noDevices && noDevices->title == title)
        for (const Row &row : noDevices->rows)
            if (row.label == label)
                return row.value;
    return std::nullopt;
}
