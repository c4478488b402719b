/*
 * Translates release rules between the snake_case columns of a state table and the camelCase keys
 * of the answers. One field list drives both directions, so reading and writing cover the same
 * rules.
 */
#include "release/ReleaseGates.h"

#include "model/State.h"

namespace devbackend {

namespace {

constexpr char kTable[] = "app_release_gates";

struct Field
{
    const char *column;
    const char *key;
};
// A rule missing from this list is dropped by setRules and absent from rulesFor.
constexpr Field kFields[] = {{"latest_version", "latestVersion"},
                             {"min_supported_version", "minSupportedVersion"},
                             {"download_url", "downloadUrl"},
                             {"notice_title", "noticeTitle"},
                             {"notice_body", "noticeBody"},
                             {"notice_active", "noticeActive"}};

} // namespace

Json ReleaseGates::rulesFor(State &state, const QString &platform)
{
    const Json *table = state.table(QLatin1String(kTable));
    if (!table)
        return nullptr;
    for (const Json &row : (*table)["rows"]) {
        if (textAt(row, "platform") != platform)
            continue;
        Json rules = Json::object();
        // A column the row lacks is answered as null, so the keys are the same for each platform.
        for (const Field &f : kFields)
            rules[f.key] = row.value(f.column, Json());
        return rules;
    }
    return nullptr;
}

Json ReleaseGates::setRules(State &state, const QString &platform, const Json &rules)
{
    Json row = {{"platform", toStd(platform)}};
    // The camelCase spelling wins when both are given; a rule given in neither stays out of the
    // row handed to upsert.
    for (const Field &f : kFields) {
        if (rules.contains(f.key))
            row[f.column] = rules[f.key];
        else if (rules.contains(f.column))
            row[f.column] = rules[f.column];
    }
    row["updated_at"] = toStd(state.nowIso());
    return state.upsert(QLatin1String(kTable), row).record;
}

} // namespace devbackend
