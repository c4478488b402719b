#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/domain/DesktopAiTranscriptSegment.h"

#include <QList>

// The transcript as a summary regeneration sends it: one object per line, in order, with exactly the keys
// "speaker" (the display name the user gave, else the speaker id), "text", "start_time" and "end_time" (seconds,
// the time cut to whole milliseconds; a line without an end sends its start).
class RegenerationRequest
{
public:
    RegenerationRequest() = delete;

    [[nodiscard]] static json::Json lines(const QList<DesktopAiTranscriptSegment> &lines,
                                          const DesktopTranscriptOverrideStore::SpeakerNames &names);
};
