/*
 * Turns the five report switches into a JSON object and back under matching keys, and derives an
 * altered copy from an existing set.
 */
#include "features/workspace/report/DesktopReportOptions.h"

#include <nlohmann/json.hpp>

namespace {

bool onUnlessFalse(const json::Json &object, const char *key)
{
    // Only a JSON boolean false switches an item off; null, 0 or the string "false" still reads as
    // on.
    const json::Json &value = json::at(object, key);
    return !(value.is_boolean() && !value.get<bool>());
}

} // namespace

DesktopReportOptions DesktopReportOptions::fromJson(const json::Json &object)
{
    // The values are matched by position, so their order must follow the struct's members; swapped
    // bools would still compile.
    return {onUnlessFalse(object, "includeSummary"), onUnlessFalse(object, "includeMindmap"),
            onUnlessFalse(object, "includeTranscript"), onUnlessFalse(object, "showTimestamp"),
            onUnlessFalse(object, "showSpeaker")};
}

json::Json DesktopReportOptions::toJson() const
{
    json::Json out = json::Json::object();
    out["includeSummary"] = includeSummary;
    out["includeMindmap"] = includeMindmap;
    out["includeTranscript"] = includeTranscript;
    out["showTimestamp"] = showTimestamp;
    out["showSpeaker"] = showSpeaker;
    return out;
}

DesktopReportOptions DesktopReportOptions::copyWith(const Changes &changes) const
{
    return {changes.includeSummary.value_or(includeSummary), changes.includeMindmap.value_or(includeMindmap),
            changes.includeTranscript.value_or(includeTranscript), changes.showTimestamp.value_or(showTimestamp),
            changes.showSpeaker.value_or(showSpeaker)};
}
