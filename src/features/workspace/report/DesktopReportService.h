#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/report/DesktopReportChoice.h"
#include "features/workspace/report/DesktopReportExport.h"
#include "features/workspace/report/DesktopReportTemplate.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <chrono>
#include <optional>

// Reports of one recording, rendered by the maker's REST API from a template: the template list (the server's,
// else the last one it gave, kept in report_templates.json, else the built-in "basic"), their preview images
// (kept in memory for the process once downloaded), the last choice (report_prefs.json in the roaming app
// folder), and the export as PDF or DOCX onto the Desktop under a name no file has yet. Every request is signed
// (DesktopSuggestionAuth) and goes only to an https REST API.
class DesktopReportService
{
public:
    static constexpr std::chrono::seconds kListTimeout{10};
    static constexpr std::chrono::seconds kPreviewTimeout{10};
    static constexpr std::chrono::seconds kExportTimeout{120};

    /// Never empty, never fails.
    [[nodiscard]] static QCoro::Task<QList<DesktopReportTemplate>> loadTemplates();
    /// The stored choice (its template name empty) or the default one; never fails.
    [[nodiscard]] static QCoro::Task<DesktopReportChoice> lastChoice();
    /// Stores the choice; a failed write is ignored.
    [[nodiscard]] static QCoro::Task<> remember(DesktopReportChoice choice);
    /// The template's preview image, or nothing (no path, a path that is not the REST API's own, any failure);
    /// never fails. Only successes are kept.
    [[nodiscard]] static QCoro::Task<std::optional<QByteArray>> preview(DesktopReportTemplate reportTemplate);
    /// Renders the report: the snapshot with "template" and the five options. Throws DesktopReportError (not
    /// https, the server's refusal, an answer that is not the document asked for) or BackendError (time-out,
    /// network).
    [[nodiscard]] static QCoro::Task<DesktopReportExport> exportBytes(DesktopReportChoice choice, json::Json snapshot);
    /// Renders like exportBytes and writes the document onto the Desktop; gives its full path. Throws like
    /// exportBytes and DesktopReportError when the file cannot be written.
    [[nodiscard]] static QCoro::Task<QString> exportToDesktop(DesktopReportChoice choice, json::Json snapshot);

    /// The name rules: \ / : * ? " < > | and U+0000..U+001F become spaces, white space is trimmed and runs of it
    /// made one space, blank gives "보고서", more than 80 UTF-16 units keep the first 80 (never half a character).
    [[nodiscard]] static QString sanitize(const QString &name);
    /// Whether a preview path from the server may be fetched from `base`: a path beginning with one "/" whose
    /// address keeps the base's https scheme, host and port.
    [[nodiscard]] static bool isFetchablePreview(const QString &base, const QString &previewPath);

    /// The environment the Desktop and the app folder are found from (tests); empty goes back to the system's.
    static void setEnvironmentForTesting(const QProcessEnvironment &environment);
    /// Forgets the downloaded previews (tests).
    static void resetForTesting();
};
