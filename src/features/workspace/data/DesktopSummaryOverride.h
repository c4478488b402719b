#pragma once

#include "features/workspace/domain/DesktopAiSummaryBlock.h"

#include <QList>
#include <QString>

#include <optional>

// A regenerated summary as the summary store gives it back.
struct DesktopSummaryOverride
{
    QList<DesktopAiSummaryBlock> summaryBlocks;
    std::optional<QString> mindmapImageBase64;
};
