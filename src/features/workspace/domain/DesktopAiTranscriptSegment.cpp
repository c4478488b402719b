/*
 * Reads transcript lines from JSON and makes changed copies of them, leaving the source line as it
 * was. Blank text is let through; DesktopCloudAiResult::fromJson drops such lines.
 */
#include "features/workspace/domain/DesktopAiTranscriptSegment.h"

#include "core/DisplayText.h"

#include <nlohmann/json.hpp>

DesktopAiTranscriptSegment::DesktopAiTranscriptSegment(QString speaker, QString text, std::chrono::milliseconds start,
                                                       std::optional<std::chrono::milliseconds> end)
    : m_speaker(std::move(speaker)), m_text(std::move(text)), m_start(start), m_end(end)
{
}

DesktopAiTranscriptSegment DesktopAiTranscriptSegment::fromJson(const json::Json &map)
{
    const json::Json &endValue = json::at(map, "endMs");
    std::optional<std::chrono::milliseconds> end;
    // Null has to stay apart from unreadable: null leaves the end unknown, while any other value
    // goes through parseInt and yields an end, so 1500 becomes 1500 ms.
    if (!endValue.is_null())
        end = std::chrono::milliseconds(json::parseInt(endValue));
    // The speaker is a name shown in chips and pickers; the line's text is the speech itself and keeps its breaks.
    return DesktopAiTranscriptSegment(DisplayText::oneLine(json::textAt(map, "speaker", QStringLiteral("화자"))),
                                      json::textAt(map, "text"),
                                      std::chrono::milliseconds(json::parseInt(json::at(map, "startMs"))), end);
}

DesktopAiTranscriptSegment DesktopAiTranscriptSegment::copyWithSpeaker(QString speaker) const
{
    return DesktopAiTranscriptSegment(std::move(speaker), m_text, m_start, m_end);
}

DesktopAiTranscriptSegment DesktopAiTranscriptSegment::copyWithText(QString text) const
{
    // The times are carried over, so an edited line keeps its place in the recording.
    return DesktopAiTranscriptSegment(m_speaker, std::move(text), m_start, m_end);
}
