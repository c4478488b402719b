#pragma once

#include "features/workspace/data/DesktopSummaryOverride.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/domain/DesktopAiTranscriptSegment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The local corrections of one recording as the detail pane takes them when it shows the recording: its transcript
// file and its summary file, each read once (not once for every field) and within OverrideFile::bounds(). A file
// that is not taken (see OverrideFile) or does not decode counts as no correction and is left as it is. read()
// touches nothing but the two files, so it runs off the UI thread.
struct RecordingOverrides
{
    std::optional<QList<DesktopAiTranscriptSegment>> lines;
    DesktopTranscriptOverrideStore::SpeakerNames names;
    std::optional<QDateTime> transcriptSavedAt;
    /// The saved lines went past the bounds: shown cut, and never saved again over the whole file.
    bool transcriptCut = false;
    std::optional<DesktopSummaryOverride> summary;
    std::optional<QDateTime> summarySavedAt;
    /// The saved blocks went past the bounds, or the saved picture was left out.
    bool summaryCut = false;

    [[nodiscard]] static RecordingOverrides read(const QString &recordingId);
};
