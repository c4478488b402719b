// cloud-recording-upload "create_share_link": a public address for one of the user's recordings or notes, with
// its scope, optional expiry and, for a report, the template, options and PDF (an object of its own, at most 32 MB,
// and 256 MB of reports per user: past either the link is refused as a declined change). The title is cut rather
// than refused, since what the hosted service allows is not known and a share must not fail here alone; the
// links a user keeps are bounded, past which the next is refused as a declined change.

#include "cloud/CloudRecordings.h"
#include "model/State.h"
#include "services/FunctionRegistry.h"

#include <QDateTime>

#include <algorithm>

namespace devbackend {

namespace {

QString storedTitle(const QString &given)
{
    if (given.isEmpty())
        return QStringLiteral("공유 링크");
    qsizetype keep = std::min(given.size(), CloudRecordings::kMaxLinkTitleLength);
    if (keep < given.size() && given.at(keep - 1).isHighSurrogate())
        --keep;
    return given.left(keep);
}

qsizetype linksOf(State &state, const QString &user)
{
    const Json *links = state.table(QLatin1String(CloudRecordings::kLinks));
    if (!links || !links->contains("rows"))
        return 0;
    qsizetype count = 0;
    for (const Json &row : links->at("rows"))
        count += textAt(row, "user_id") == user;
    return count;
}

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
        if (linksOf(ctx.state, user) >= CloudRecordings::kMaxLinksPerUser)
            return CloudRecordings::failure("공유 링크가 너무 많습니다. 쓰지 않는 공유 링크를 삭제한 뒤 다시 시도해 주세요.");
        Json expires = nullptr;
        if (ctx.hasArg("expiresAt")) {
            const QDateTime at = QDateTime::fromString(ctx.arg("expiresAt"), Qt::ISODateWithMs);
            if (!at.isValid() || at.toMSecsSinceEpoch() <= ctx.state.nowMs())
                return CloudRecordings::failure("만료 시간을 확인해 주세요.");
            expires = toStd(State::isoFromMs(at.toMSecsSinceEpoch()));
        }
        const QString templateId = ctx.arg("reportTemplateId").trimmed();
        const QString pdfText = ctx.arg("reportPdfBase64");
        const QByteArray pdf = QByteArray::fromBase64(pdfText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!pdfText.isEmpty() && pdf.isEmpty())
            return CloudRecordings::failure("보고서 파일을 읽지 못했습니다.");
        const bool keepsReport = !templateId.isEmpty() && !pdf.isEmpty();
        const QString userReports = user + QLatin1Char('/');
        if (keepsReport && pdf.size() > CloudRecordings::kMaxReportBytes)
            return CloudRecordings::failure("보고서 파일이 너무 큽니다. 32MB 이하의 보고서만 공유할 수 있습니다.");
        if (keepsReport
            && ctx.state.objectBytesUnder(QLatin1String(CloudRecordings::kReportBucket), userReports) + pdf.size()
                   > CloudRecordings::kMaxReportBytesPerUser)
            return CloudRecordings::failure("공유한 보고서가 너무 많습니다. 쓰지 않는 공유 링크를 삭제한 뒤 다시 시도해 주세요.");
        const QString title = ctx.arg("title").trimmed();
        const QString linkId = State::newUuid();
        if (keepsReport)
            ctx.state.putObject(QLatin1String(CloudRecordings::kReportBucket),
                                CloudRecordings::reportObjectName(user, linkId), pdf, QStringLiteral("application/pdf"),
                                QStringLiteral("no-cache"));
        Json row{{"id", toStd(linkId)},
                 {"user_id", toStd(user)},
                 {"source_type", toStd(sourceType)},
                 {"source_id", toStd(sourceId)},
                 {"title", toStd(storedTitle(title))},
                 {"share_scope", toStd(scope)},
                 {"token", toStd(State::randomToken(12))},
                 {"status", "active"},
                 {"expires_at", expires},
                 {"created_at", toStd(ctx.state.nowIso())},
                 {"report_template_id", templateId.isEmpty() ? Json() : Json(toStd(templateId))},
                 {"report_options", templateId.isEmpty() ? Json() : ctx.params.value("reportOptions", Json())},
                 {"report_file_name", templateId.isEmpty() ? Json() : ctx.params.value("reportFileName", Json())},
                 {"report_pdf_base64", Json()}};  // the PDF is the object kReportBucket names by the link
        ctx.state.upsert(QLatin1String(CloudRecordings::kLinks), row);
        return CloudRecordings::success(CloudRecordings::linkForList(row, ctx.baseUrl));
    }};

} // namespace

} // namespace devbackend
