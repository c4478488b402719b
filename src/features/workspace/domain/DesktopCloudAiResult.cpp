/*
 * Assembles an AI result from JSON and derives changed copies from it. fromJson hands each object
 * in the three lists to its own type's reader, then filters what comes back, because those readers
 * accept blank values. The mind map and its picture pass through uninterpreted. The copy methods
 * start from the whole object and replace one part, so everything else, the record of what was cut
 * included, travels along.
 */
#include "features/workspace/domain/DesktopCloudAiResult.h"

// m_mindmap points to an optional even when there is no mind map, which is why mindmap() can
// dereference it unchecked. A moved-from result has lost that pointer, so mindmap() must not be
// called on one.
DesktopCloudAiResult::DesktopCloudAiResult(QList<DesktopAiTranscriptSegment> transcriptSegments,
                                           QList<DesktopAiSummaryBlock> summaryBlocks,
                                           std::optional<QString> mindmapImageBase64, std::optional<json::Json> mindmap,
                                           QList<DesktopAiSuggestion> suggestions)
    : m_transcriptSegments(std::move(transcriptSegments)), m_summaryBlocks(std::move(summaryBlocks)),
      m_mindmapImageBase64(std::move(mindmapImageBase64)), m_mindmap(std::make_shared<const std::optional<json::Json>>(std::move(mindmap))),
      m_suggestions(std::move(suggestions))
{
}

DesktopCloudAiResult DesktopCloudAiResult::fromJson(const json::Json &map)
{
    QList<DesktopAiTranscriptSegment> segments;
    const json::Json &lines = json::at(map, "transcriptSegments");
    // A missing list or one of another type leaves the result's list empty instead of failing the
    // whole reading.
    if (lines.is_array())
        for (const json::Json &line : lines)
            if (line.is_object()) {
                auto segment = DesktopAiTranscriptSegment::fromJson(line);
                // Trimmed for the test only; the kept line retains its spaces and breaks.
                if (!segment.text().trimmed().isEmpty())
                    segments.append(std::move(segment));
            }

    QList<DesktopAiSummaryBlock> blocks;
    const json::Json &summary = json::at(map, "summaryBlocks");
    if (summary.is_array())
        for (const json::Json &item : summary)
            if (item.is_object()) {
                auto block = DesktopAiSummaryBlock::fromJson(item);
                // The text alone decides: a block with a title but a blank text is dropped.
                if (!block.text().trimmed().isEmpty())
                    blocks.append(std::move(block));
            }

    QList<DesktopAiSuggestion> suggestions;
    const json::Json &found = json::at(map, "suggestions");
    if (found.is_array())
        for (const json::Json &item : found)
            if (item.is_object()) {
                auto suggestion = DesktopAiSuggestion::fromJson(item);
                if (suggestion.isValid())
                    suggestions.append(std::move(suggestion));
            }

    // No cut is recorded here; whoever read the answer within bounds attaches it afterwards with
    // copyWithCut.
    return DesktopCloudAiResult(std::move(segments), std::move(blocks), json::optionalTextAt(map, "mindmapImageBase64"),
                                json::asMap(json::at(map, "mindmap")), std::move(suggestions));
}

DesktopCloudAiResult DesktopCloudAiResult::copyWithTranscript(QList<DesktopAiTranscriptSegment> segments) const
{
    // The cut flags stay as they were, so a result read with a shortened transcript still reports
    // it after its lines are replaced.
    DesktopCloudAiResult copy = *this;
    copy.m_transcriptSegments = std::move(segments);
    return copy;
}

DesktopCloudAiResult DesktopCloudAiResult::copyWithSummary(QList<DesktopAiSummaryBlock> blocks) const
{
    DesktopCloudAiResult copy = *this;
    copy.m_summaryBlocks = std::move(blocks);
    return copy;
}

DesktopCloudAiResult DesktopCloudAiResult::copyWithCut(AiResultCut cut) const
{
    DesktopCloudAiResult copy = *this;
    copy.m_cut = cut;
    return copy;
}

DesktopCloudAiResult DesktopCloudAiResult::copyWithMindmap(std::optional<json::Json> mindmap) const
{
    DesktopCloudAiResult copy = *this;
    // Allocates a new holder rather than writing through the old one, which other copies may share
    // and would see change.
    copy.m_mindmap = std::make_shared<const std::optional<json::Json>>(std::move(mindmap));
    return copy;
}

DesktopCloudAiResult DesktopCloudAiResult::copyWithMindmapImage(std::optional<QString> imageBase64) const
{
    DesktopCloudAiResult copy = *this;
    copy.m_mindmapImageBase64 = std::move(imageBase64);
    return copy;
}
