/*
 * Reads a mind map by passing each object in the branch list to the branch reader and keeping the
 * results whose title shows something.
 */
#include "features/workspace/domain/DesktopAiNoteMindmap.h"

#include <nlohmann/json.hpp>

DesktopAiNoteMindmap DesktopAiNoteMindmap::fromJson(const json::Json &map)
{
    QList<DesktopAiNoteMindmapBranch> branches;
    const json::Json &list = json::at(map, "branches");
    if (list.is_array())
        for (const json::Json &item : list)
            if (item.is_object()) {
                auto branch = DesktopAiNoteMindmapBranch::fromJson(item);
                // The trim serves the test alone: a kept title retains its outer spaces.
                if (!branch.title().trimmed().isEmpty())
                    branches.append(std::move(branch));
            }
    return DesktopAiNoteMindmap(json::textAt(map, "center", QStringLiteral("AI 노트")), std::move(branches));
}
