#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>

// One titled text section of a document written on this computer. A line break in the body starts a new line;
// an empty title or body (after trimming) is left out. imageBase64 is carried for the callers' format and is
// never drawn.
struct DesktopPdfSection
{
    QString title;
    QString body;
    QString imageBase64;

    /// {"title", "body", "imageBase64": ""}: the last is always written empty.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};
