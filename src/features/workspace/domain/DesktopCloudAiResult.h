#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopAiSuggestion.h"
#include "features/workspace/domain/DesktopAiSummaryBlock.h"
#include "features/workspace/domain/DesktopAiTranscriptSegment.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

// What the AI made of one recording: transcript, summary, mind map (raw, as the detail views read it) and
// related-information suggestions. The recording detail builds its own with local overrides applied.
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
    [[nodiscard]] const std::optional<json::Json> &mindmap() const { return m_mindmap; }
    [[nodiscard]] const QList<DesktopAiSuggestion> &suggestions() const { return m_suggestions; }

    [[nodiscard]] DesktopCloudAiResult copyWithTranscript(QList<DesktopAiTranscriptSegment> segments) const;
    [[nodiscard]] DesktopCloudAiResult copyWithSummary(QList<DesktopAiSummaryBlock> blocks) const;
    [[nodiscard]] DesktopCloudAiResult copyWithMindmap(std::optional<json::Json> mindmap) const;

private:
    QList<DesktopAiTranscriptSegment> m_transcriptSegments;
    QList<DesktopAiSummaryBlock> m_summaryBlocks;
    std::optional<QString> m_mindmapImageBase64;
    std::optional<json::Json> m_mindmap;
    QList<DesktopAiSuggestion> m_suggestions;
};
