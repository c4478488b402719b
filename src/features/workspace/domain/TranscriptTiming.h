#pragma once

#include "features/workspace/domain/DesktopAiTranscriptSegment.h"

#include <QList>
#include <QString>

#include <chrono>

// Where playback stands in a transcript, and how a time is written beside a line.
class TranscriptTiming
{
public:
    TranscriptTiming() = delete;

    /// The line playing at position: the last one, counted from the end, whose start is not after it; the first
    /// line while none has started yet; -1 for no lines. Lines out of start order are taken as they stand.
    [[nodiscard]] static int segmentIndexForPosition(const QList<DesktopAiTranscriptSegment> &lines,
                                                     std::chrono::milliseconds position);
    /// Whole minutes (62 stay 62), ":", whole seconds, each at least two digits: 75 s reads "01:15". Fractions
    /// of a second are dropped; a negative time reads as zero.
    [[nodiscard]] static QString formatDuration(std::chrono::milliseconds duration);
};
