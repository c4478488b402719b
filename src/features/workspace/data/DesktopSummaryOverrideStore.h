#pragma once

#include "features/workspace/data/DesktopSummaryOverride.h"
#include "features/workspace/domain/DesktopAiNoteMindmap.h"

#include "core/JsonReaders.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The summary the user regenerated for a recording (with its mind map and image), kept on this computer: one
// JSON file per recording in the roaming "Velmora AI/ai_summary_overrides" folder. Saves never fail towards the
// caller (a failed write leaves the previous file); loads give nothing for a missing or unreadable file.
class DesktopSummaryOverrideStore
{
public:
    static void save(const QString &recordingId, const QList<DesktopAiSummaryBlock> &blocks,
                     const std::optional<QString> &mindmapImageBase64,
                     const std::optional<DesktopAiNoteMindmap> &mindmap);
    /// The saved blocks whose text is not blank and the image text as stored; nothing without a usable file.
    [[nodiscard]] static std::optional<DesktopSummaryOverride> load(const QString &recordingId);
    [[nodiscard]] static std::optional<QDateTime> loadSavedAt(const QString &recordingId);
    /// The file a recording's saves go to (its folder is made).
    [[nodiscard]] static QString fileFor(const QString &recordingId);
    /// What load gives of a file already read.
    [[nodiscard]] static DesktopSummaryOverride overrideIn(const json::Json &file);

    static constexpr const char kFolder[] = "ai_summary_overrides";
};
