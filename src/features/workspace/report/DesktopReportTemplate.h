#pragma once

#include "core/JsonReaders.h"

#include <QString>

#include <optional>

// One report template of the REST API: what the cards of the report dialog show and the id the export names.
// previewUrl is the path of its preview image on the REST API host.
struct DesktopReportTemplate
{
    QString id;
    QString name;
    QString desc;
    std::optional<QString> previewUrl;

    /// Never fails: missing or null members are empty (no preview), other values their text form.
    [[nodiscard]] static DesktopReportTemplate fromJson(const json::Json &object);
    /// All four members, a missing preview as null.
    [[nodiscard]] json::Json toJson() const;
    /// "basic", the template used when the server and the cache give none.
    [[nodiscard]] static DesktopReportTemplate builtIn();

    friend bool operator==(const DesktopReportTemplate &, const DesktopReportTemplate &) = default;
};
