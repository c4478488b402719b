/*
 * Reads one summary block; a blank text passes here and is dropped by
 * DesktopCloudAiResult::fromJson.
 */
#include "features/workspace/domain/DesktopAiSummaryBlock.h"

DesktopAiSummaryBlock DesktopAiSummaryBlock::fromJson(const json::Json &map)
{
    return DesktopAiSummaryBlock(json::textAt(map, "title", QStringLiteral("요약")), json::textAt(map, "text"));
}
