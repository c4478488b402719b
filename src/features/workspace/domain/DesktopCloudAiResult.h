#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/AiResultCut.h"
#include "features/workspace/domain/DesktopAiSuggestion.h"
#include "features/workspace/domain/DesktopAiSummaryBlock.h"
#include "features/workspace/domain/DesktopAiTranscriptSegment.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What the AI made of one recording: transcript, summary, mind map (raw, as the detail views read it) and
// related-information suggestions, with what a bounded reading of the answer left out of them (cut()). The
// recording detail builds its own with local overrides applied.
class DesktopCloudAiResult
{
public:
    DesktopCloudAiResult(QList<DesktopAiTranscriptSegment> transcriptSegments, QList<DesktopAiSummaryBlock> summaryBlocks,
                         std::optional<QString> mindmapImageBase64, std::optional<json::Json> mindmap,
                         QList<DesktopAiSuggestion> suggestions);

    /// Never fails. Non-object list elements, blank lines and blocks and invalid suggestions are skipped.
    [[nodiscard]] static DesktopCloudAiResult fromJson(const json::Json &map);

    [[nodiscard]] const QList<DesktopAiTranscriptSegment> &transcriptSegments() const { return m_transcriptSegments; }
    [[nodiscard]] const QList<DesktopAiSummaryBlock> &summaryBlocks() const { return m_summaryBlocks; }
    [[nodiscard]] const std::optional<QString> &mindmapImageBase64() const { return m_mindmapImageBase64; }
    [[nodiscard]] const std::optional<json::Json> &mindmap() const { return *m_mindmap; }
    [[nodiscard]] const QList<DesktopAiSuggestion> &suggestions() const { return m_suggestions; }
    /// What the reading of the answer left out; nothing for a result read whole or built here.
    [[nodiscard]] const AiResultCut &cut() const { return m_cut; }

    [[nodiscard]] DesktopCloudAiResult copyWithTranscript(QList<DesktopAiTranscriptSegment> segments) const;
    [[nodiscard]] DesktopCloudAiResult copyWithSummary(QList<DesktopAiSummaryBlock> blocks) const;
    [[nodiscard]] DesktopCloudAiResult copyWithMindmap(std::optional<json::Json> mindmap) const;
    [[nodiscard]] DesktopCloudAiResult copyWithMindmapImage(std::optional<QString> imageBase64) const;
    [[nodiscard]] DesktopCloudAiResult copyWithCut(AiResultCut cut) const;

private:
    QList<DesktopAiTranscriptSegment> m_transcriptSegments;
    QList<DesktopAiSummaryBlock> m_summaryBlocks;
    std::optional<QString> m_mindmapImageBase64;
    // Shared by the copies (the pane takes one for every view and bar it refreshes): a deep copy of a large map
    // at each would cost more than the map's reading did.
    std::shared_ptr<const std::optional<json::Json>> m_mindmap;
    QList<DesktopAiSuggestion> m_suggestions;
    AiResultCut m_cut;
};
