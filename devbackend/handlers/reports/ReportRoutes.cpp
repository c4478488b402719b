/*
 * Serves the report side of the maker API: the template list, the preview images and the export as
 * PDF or Word document. The handlers check the signature before anything else and leave the
 * content to report_documents; here its empty results become HTTP errors. Both exports share one
 * function and differ only in a flag.
 */
#include "makerapi/MakerApiRegistry.h"
#include "makerapi/MakerSignature.h"
#include "reports/ReportDocuments.h"

namespace devbackend {

namespace {

// A 200 answer that carries raw bytes with their content type; the JSON field stays null.
HandlerResult document(const QByteArray &bytes, const QByteArray &contentType)
{
    return {200, nullptr, bytes, contentType};
}

// The request body itself is the snapshot, with the template id beside its content. A body that is
// not an object gives 400, and one that leaves no section gives 422 before any rendering.
HandlerResult exportWith(HandlerContext &ctx, bool docx)
{
    if (auto refused = MakerSignature::check(ctx))
        return *refused;
    if (!ctx.params.is_object())
        return HandlerResult::withStatus(400, Json{{"detail", "요청 본문이 올바르지 않습니다."}});
    const QList<report_documents::Section> sections = report_documents::sectionsOf(ctx.params);
    if (sections.isEmpty())
        return HandlerResult::withStatus(422, Json{{"detail", "보고서에 넣을 내용이 없습니다."}});
    const QString title = report_documents::titleOf(ctx.params);
    const QString templateId = textAt(ctx.params, "template");
    if (docx)
        return document(report_documents::docx(title, templateId, sections),
                        "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    // Only the PDF can come back empty, namely without a GUI application.
    const QByteArray pdf = report_documents::pdf(title, templateId, sections);
    if (pdf.isEmpty())
        return HandlerResult::withStatus(503, Json{{"detail", "PDF 렌더러를 쓸 수 없습니다."}});
    return document(pdf, "application/pdf");
}

const MakerApiRegistry::Registration kTemplates{"GET", "/ai/report_templates", [](HandlerContext &ctx) {
    if (auto refused = MakerSignature::check(ctx))
        return *refused;
    return HandlerResult::ok(report_documents::templates());
}};

const MakerApiRegistry::Registration kPreview{"GET", "/ai/report_previews/{file}", [](HandlerContext &ctx) {
    if (auto refused = MakerSignature::check(ctx))
        return *refused;
    // The file part of the path is passed on with its ending, which previewPng checks.
    const QByteArray png = report_documents::previewPng(ctx.pathArgs.value(QStringLiteral("file")));
    if (png.isEmpty())
        return HandlerResult::withStatus(404, Json{{"detail", "Not found"}});
    return document(png, "image/png");
}};

const MakerApiRegistry::Registration kExportPdf{"POST", "/ai/export_pdf",
                                                [](HandlerContext &ctx) { return exportWith(ctx, false); }};
const MakerApiRegistry::Registration kExportDocx{"POST", "/ai/export_docx",
                                                 [](HandlerContext &ctx) { return exportWith(ctx, true); }};

} // namespace

} // namespace devbackend
