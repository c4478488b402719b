// cloud-recording-upload "create_share_link": a public address for one of the user's recordings or notes, with
// its scope, optional expiry and, for a report, the template, options and PDF.

#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

#include <QDateTime>

namespace devbackend {

namespace {

const FunctionRegistry::ActionRegistration kCreateLink{
    CloudRecordings::kFunction, "create_share_link", [](HandlerContext &ctx) {
        if (!ctx.signedIn())
            return CloudRecordings::signedOut();
        const QString user = ctx.userId();
        const QString sourceType = ctx.arg("sourceType");
        const QString sourceId = ctx.arg("sourceId").trimmed();
        const QString scope = ctx.arg("shareScope");
        if (scope != QLatin1String("summary") && scope != QLatin1String("transcript_summary") && scope != QLatin1String("full"))
            return CloudRecordings::failure("공유 범위를 확인해 주세요.");
        bool found = false;
        if (sourceType == QLatin1String("recording"))
            found = CloudRecordings::ownRecording(ctx.state, user, sourceId) != nullptr;
        else if (sourceType == QLatin1String("ai_note"))
            found = ctx.state.findRow(QLatin1String(CloudRecordings::kNotes), [&](const Json &row) {
                return textAt(row, "id") == sourceId && textAt(row, "user_id") == user;
            }) != nullptr;
        if (!found)
            return CloudRecordings::failure("공유할 녹음이나 노트를 찾을 수 없습니다.");
        Json expires = nullptr;
        if (ctx.hasArg("expiresAt")) {
            const QDateTime at = QDateTime::fromString(ctx.arg("expiresAt"), Qt::ISODateWithMs);
            if (!at.isValid() || at.toMSecsSinceEpoch() <= ctx.state.nowMs())
                return CloudRecordings::failure("만료 시간을 확인해 주세요.");
            expires = toStd(State::isoFromMs(at.toMSecsSinceEpoch()));
        }
        const QString templateId = ctx.arg("reportTemplateId").trimmed();
        const QString pdf = ctx.arg("reportPdfBase64");
        if (!pdf.isEmpty() && QByteArray::fromBase64(pdf.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).isEmpty())
            return CloudRecordings::failure("보고서 파일을 읽지 못했습니다.");
        const QString title = ctx.arg("title").trimmed();
        Json row{{"id", toStd(State::newUuid())},
                 {"user_id", toStd(user)},
                 {"source_type", toStd(sourceType)},
                 {"source_id", toStd(sourceId)},
                 {"title", toStd(title.isEmpty() ? QStringLiteral("공유 링크") : title)},
                 {"share_scope", toStd(scope)},
                 {"token", toStd(State::randomToken(12))},
                 {"status", "active"},
                 {"expires_at", expires},
                 {"created_at", toStd(ctx.state.nowIso())},
                 {"report_template_id", templateId.isEmpty() ? Json() : Json(toStd(templateId))},
                 {"report_options", templateId.isEmpty() ? Json() : ctx.params.value("reportOptions", Json())},
                 {"report_file_name", templateId.isEmpty() ? Json() : ctx.params.value("reportFileName", Json())},
                 {"report_pdf_base64", templateId.isEmpty() || pdf.isEmpty() ? Json() : Json(toStd(pdf))}};
        ctx.state.upsert(QLatin1String(CloudRecordings::kLinks), row);
        return CloudRecordings::success(CloudRecordings::linkForList(row, ctx.baseUrl));
    }};

} // namespace

} // namespace devbackend
