/*
 * Carries what is to be shared as one Fields value, filled by the caller and then only read
 * through the accessors. The report parts are optional, and the template id alone decides whether
 * the request counts as a report.
 */
#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopShareSourceType.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

// What the share composer is asked to share: a recording or a note, and for a report its template, options and
// PDF.
class DesktopShareRequest
{
public:
    struct Fields
    {
        // The same default as a share link's source type.
        DesktopShareSourceType sourceType = DesktopShareSourceType::recording;
        QString sourceId;
        QString title;
        QString subtitle;
        bool hasAiResult = false;
        // An empty text counts as no report, just like an unset id, so ask isReport rather than
        // testing whether this is set.
        std::optional<QString> reportTemplateId;
        std::optional<QString> reportTemplateName;
        // Unset is not the same as a JSON null, which would be a value that is set.
        std::optional<json::Json> reportOptions;
        // Kept as text; nothing here decodes it or ties it to the template id.
        std::optional<QString> reportPdfBase64;
        std::optional<QString> reportFileName;
    };

    // Checks nothing, so an empty source id or a PDF without a template id is accepted as it is.
    explicit DesktopShareRequest(Fields fields) : m_f(std::move(fields)) {}

    [[nodiscard]] DesktopShareSourceType sourceType() const { return m_f.sourceType; }
    [[nodiscard]] const QString &sourceId() const { return m_f.sourceId; }
    [[nodiscard]] const QString &title() const { return m_f.title; }
    [[nodiscard]] const QString &subtitle() const { return m_f.subtitle; }
    [[nodiscard]] bool hasAiResult() const { return m_f.hasAiResult; }
    [[nodiscard]] const std::optional<QString> &reportTemplateId() const { return m_f.reportTemplateId; }
    [[nodiscard]] const std::optional<QString> &reportTemplateName() const { return m_f.reportTemplateName; }
    [[nodiscard]] const std::optional<json::Json> &reportOptions() const { return m_f.reportOptions; }
    [[nodiscard]] const std::optional<QString> &reportPdfBase64() const { return m_f.reportPdfBase64; }
    [[nodiscard]] const std::optional<QString> &reportFileName() const { return m_f.reportFileName; }
    // Refers to this request's own data, so it must not be kept longer than the request.
    [[nodiscard]] const Fields &fields() const { return m_f; }

    /// A report template id is set and not empty.
    [[nodiscard]] bool isReport() const { return m_f.reportTemplateId && !m_f.reportTemplateId->isEmpty(); }

private:
    Fields m_f;
};
