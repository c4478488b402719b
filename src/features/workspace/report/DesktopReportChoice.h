#pragma once

#include "features/workspace/report/DesktopReportOptions.h"

#include <QString>

// What the report dialog gives back: the template, the content and the format ("pdf", "docx" or "web"; a
// stored format that is none of these is kept as it is).
struct DesktopReportChoice
{
    QString templateId = QStringLiteral("basic");
    QString templateName;
    DesktopReportOptions options;
    QString format = QStringLiteral("pdf");

    [[nodiscard]] bool isWeb() const { return format == QLatin1String("web"); }
    [[nodiscard]] bool isDocx() const { return format == QLatin1String("docx"); }

    friend bool operator==(const DesktopReportChoice &, const DesktopReportChoice &) = default;
};
