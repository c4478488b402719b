/*
 * Gathers a recording's transcript and summary files into one value: each is decoded once, and its
 * content, save time and cut flag come from that one result; a file that gives nothing leaves its
 * fields at their defaults.
 */
#include "features/workspace/data/RecordingOverrides.h"

#include "features/workspace/data/DesktopSummaryOverrideStore.h"
#include "features/workspace/data/OverrideFile.h"
#include "features/workspace/domain/AiResultCut.h"

RecordingOverrides RecordingOverrides::read(const QString &recordingId)
{
    RecordingOverrides out;
    const BoundedJson::Bounds bounds = OverrideFile::bounds();
    if (const auto transcript = OverrideFile::readBounded(DesktopTranscriptOverrideStore::fileFor(recordingId), bounds)) {
        out.lines = DesktopTranscriptOverrideStore::linesIn(transcript->value);
        out.names = DesktopTranscriptOverrideStore::namesIn(transcript->value);
        out.transcriptSavedAt = OverrideFile::readSavedAt(transcript->value);
        const AiResultCut cut = AiResultCut::of(transcript->cuts, {});
        // AiResultCut has no flag for speaker names, so their place is asked for directly: a cut
        // there alone also marks the transcript.
        out.transcriptCut = cut.transcript || transcript->cuts.under({"speakerNames"});
    }
    if (const auto summary = OverrideFile::readBounded(DesktopSummaryOverrideStore::fileFor(recordingId), bounds)) {
        out.summary = DesktopSummaryOverrideStore::overrideIn(summary->value);
        out.summarySavedAt = OverrideFile::readSavedAt(summary->value);
        const AiResultCut cut = AiResultCut::of(summary->cuts, {});
        // A cut at the file's root sets both flags.
        out.summaryCut = cut.summary || cut.picture;
    }
    return out;
}
