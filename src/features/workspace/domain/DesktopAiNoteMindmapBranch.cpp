/*
 * Reads one branch; a blank title passes here and is dropped by DesktopAiNoteMindmap::fromJson.
 */
#include "features/workspace/domain/DesktopAiNoteMindmapBranch.h"

DesktopAiNoteMindmapBranch DesktopAiNoteMindmapBranch::fromJson(const json::Json &map)
{
    return DesktopAiNoteMindmapBranch(json::textAt(map, "title"), json::nonBlankStrings(json::at(map, "items")));
}
