/*
 * Copies a section's texts as UTF-8 into an ordered_json, which keeps keys in insertion order.
 */
#include "services/pdf/DesktopPdfSection.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json DesktopPdfSection::toJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["title"] = title.toStdString();
    out["body"] = body.toStdString();
    out["imageBase64"] = "";
    return out;
}
