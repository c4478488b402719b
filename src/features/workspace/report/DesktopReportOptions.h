#pragma once

#include "core/JsonReaders.h"

#include <optional>

// What a report contains. Every member is on unless it was stored as exactly false, so an older or damaged
// preferences file never drops content silently.
struct DesktopReportOptions
{
    bool includeSummary = true;
    bool includeMindmap = true;
    bool includeTranscript = true;
    bool showTimestamp = true;
    bool showSpeaker = true;

    [[nodiscard]] static DesktopReportOptions fromJson(const json::Json &object);
    /// The five members in the order above, under their own names.
    [[nodiscard]] json::Json toJson() const;

    struct Changes
    {
        std::optional<bool> includeSummary, includeMindmap, includeTranscript, showTimestamp, showSpeaker;
    };
    [[nodiscard]] DesktopReportOptions copyWith(const Changes &changes) const;

    /// At least one of summary, mind map and transcript.
    [[nodiscard]] bool hasContent() const { return includeSummary || includeMindmap || includeTranscript; }

    friend bool operator==(const DesktopReportOptions &, const DesktopReportOptions &) = default;
};
