#pragma once

#include "core/JsonReaders.h"

#include <QString>

#include <chrono>
#include <optional>

// One transcript line of an AI result. The recording detail builds its own when lines are edited, merged or
// given another speaker.
class DesktopAiTranscriptSegment
{
public:
    DesktopAiTranscriptSegment(QString speaker, QString text, std::chrono::milliseconds start,
                               std::optional<std::chrono::milliseconds> end);

    /// Never fails: a missing speaker is "화자", a missing start 0 ms; an `endMs` that is present but does not
    /// read is 0 ms, not nothing.
    [[nodiscard]] static DesktopAiTranscriptSegment fromJson(const json::Json &map);

    [[nodiscard]] const QString &speaker() const { return m_speaker; }
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] std::chrono::milliseconds start() const { return m_start; }
    [[nodiscard]] std::optional<std::chrono::milliseconds> end() const { return m_end; }

    [[nodiscard]] DesktopAiTranscriptSegment copyWithSpeaker(QString speaker) const;
    [[nodiscard]] DesktopAiTranscriptSegment copyWithText(QString text) const;

    friend bool operator==(const DesktopAiTranscriptSegment &, const DesktopAiTranscriptSegment &) = default;

private:
    QString m_speaker;
    QString m_text;
    std::chrono::milliseconds m_start;
    std::optional<std::chrono::milliseconds> m_end;
};
