/*
 * Maps a playback position to a line index and writes times as minutes and seconds.
 */
#include "features/workspace/domain/TranscriptTiming.h"

int TranscriptTiming::segmentIndexForPosition(const QList<DesktopAiTranscriptSegment> &lines,
                                              std::chrono::milliseconds position)
{
    if (lines.isEmpty())
        return -1;
    // With starts at 0, 5 and 9 s, position 6 s passes over index 2 and returns 1.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].start() <= position)
            return int(i);
    return 0;
}

QString TranscriptTiming::formatDuration(std::chrono::milliseconds duration)
{
    const qint64 seconds = duration.count() > 0 ? duration.count() / 1000 : 0;
    // 3725 s gives "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
