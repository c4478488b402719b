#pragma once

#include "features/workspace/domain/DesktopAiTranscriptSegment.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The user's corrected transcript of a recording, kept on this computer beside the cloud result: one JSON file per
// recording in the roaming "Velmora AI/ai_transcript_overrides" folder holding the lines and the names given to
// the speakers. Saves never fail towards the caller (a failed write leaves the previous file); loads give
// nothing for a missing or unreadable file. Whether a file still applies (saved after the recording's upload) is
// the caller's decision, from loadSavedAt.
class DesktopTranscriptOverrideStore
{
public:
    /// Speaker label -> the name the user gave, in the order they were given.
    using SpeakerNames = QList<QPair<QString, QString>>;

    static void save(const QString &recordingId, const QList<DesktopAiTranscriptSegment> &lines,
                     const SpeakerNames &speakerNames);
    /// The file a recording's saves go to (its folder is made).
    [[nodiscard]] static QString fileFor(const QString &recordingId);
    /// What save writes, into that file and with that time of saving, both taken when the save was asked: a
    /// writer that writes later still stamps the time of the edit and keeps to the folder of that moment.
    static void write(const QString &file, const QString &savedAt, const QList<DesktopAiTranscriptSegment> &lines,
                      const SpeakerNames &speakerNames);
    /// The saved lines (possibly none), or nothing without a usable file. Lines with blank text are kept.
    [[nodiscard]] static std::optional<QList<DesktopAiTranscriptSegment>> load(const QString &recordingId);
    /// The saved speaker names in file order; entries that are not text to text are left out.
    [[nodiscard]] static SpeakerNames loadSpeakerNames(const QString &recordingId);
    [[nodiscard]] static std::optional<QDateTime> loadSavedAt(const QString &recordingId);
    /// What load and loadSpeakerNames give of a file already read.
    [[nodiscard]] static std::optional<QList<DesktopAiTranscriptSegment>> linesIn(const json::Json &file);
    [[nodiscard]] static SpeakerNames namesIn(const json::Json &file);

    static constexpr const char kFolder[] = "ai_transcript_overrides";
};
