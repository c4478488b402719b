/*
 * Builds the JSON array of transcript lines by looking up each speaker's display name and turning
 * each time into seconds.
 */
#include "features/workspace/regenerate/RegenerationRequest.h"

#include <nlohmann/json.hpp>

namespace {

double seconds(std::chrono::milliseconds time)
{
    // The floating divisor keeps the fraction: 1250 ms gives 1.25.
    return double(time.count()) / 1000.0;
}

QString displayName(const DesktopTranscriptOverrideStore::SpeakerNames &names, const QString &speaker)
{
    // An entry whose name is empty is passed over, so that speaker is sent under the id, as one
    // without an entry is.
    for (const auto &[id, name] : names)
        if (id == speaker && !name.isEmpty())
            return name;
    return speaker;
}

} // namespace

json::Json RegenerationRequest::lines(const QList<DesktopAiTranscriptSegment> &lines,
                                      const DesktopTranscriptOverrideStore::SpeakerNames &names)
{
    json::Json out = json::Json::array();
    for (const DesktopAiTranscriptSegment &line : lines) {
        json::Json entry = json::Json::object();
        entry["speaker"] = json::str(displayName(names, line.speaker()));
        entry["text"] = json::str(line.text());
        entry["start_time"] = seconds(line.start());
        entry["end_time"] = seconds(line.end().value_or(line.start()));
        out.push_back(std::move(entry));
    }
    return out;
}
