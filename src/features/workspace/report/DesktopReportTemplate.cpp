/*
 * Maps a template to and from the JSON object used both in the server's list and in the cached
 * file, and supplies the fixed built-in one.
 */
#include "features/workspace/report/DesktopReportTemplate.h"

#include <nlohmann/json.hpp>

DesktopReportTemplate DesktopReportTemplate::fromJson(const json::Json &object)
{
    return {json::textAt(object, "id"), json::textAt(object, "name"), json::textAt(object, "desc"),
            json::optionalTextAt(object, "previewUrl")};
}

json::Json DesktopReportTemplate::toJson() const
{
    json::Json out = json::Json::object();
    out["id"] = json::str(id);
    out["name"] = json::str(name);
    out["desc"] = json::str(desc);
    // Written as null rather than left out; fromJson() reads that back as no preview.
    out["previewUrl"] = previewUrl ? json::Json(json::str(*previewUrl)) : json::Json();
    return out;
}

DesktopReportTemplate DesktopReportTemplate::builtIn()
{
    return {QStringLiteral("basic"), QStringLiteral("Basic"), QString::fromUtf8("파란 배너 + 컬러 카드"), std::nullopt};
}
