/*
 * Lists, creates, stops and deletes share links through the one hosted function. The list and the
 * create await the session, post their action and read the envelope here, while stop and delete
 * leave all of that to CloudUploadFunction::change. In all four a reply without success ends in
 * CloudChangeError.
 */
#include "services/cloud/CloudShareLinkCalls.h"

#include "core/Utf8.h"
#include "services/cloud/CloudUploadFunction.h"

namespace {
// Missing and empty text both become JSON null, so "" is never sent for either.
json::Json textOrNull(const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return nullptr;
    return value->toStdString();
}
} // namespace

QCoro::Task<QList<DesktopShareLink>> CloudShareLinkCalls::fetchShareLinks(CloudBackend backend)
{
    co_await backend.ensureSession();
    const CloudFunctionReply reply =
        co_await CloudUploadFunction::call(backend, CloudUploadFunction::body("list_share_links"));
    co_return CloudUploadFunction::listOf<DesktopShareLink>(reply, "links");
}

json::Json CloudShareLinkCalls::createBody(const std::optional<QDateTime> &expiresAt, const DesktopShareRequest &request,
                                           DesktopShareScope scope)
{
    json::Json body = CloudUploadFunction::body("create_share_link");
    body["sourceType"] = request.sourceType().value().toStdString();
    body["sourceId"] = request.sourceId().toStdString();
    body["title"] = request.title().toStdString();
    body["shareScope"] = scope.value().toStdString();
    // Converted to UTC before printing: 09:30 at UTC+9 goes out as 00:30:00.000Z.
    body["expiresAt"] = expiresAt ? json::Json(expiresAt->toUTC().toString(Qt::ISODateWithMs).toStdString()) : json::Json();
    if (request.isReport()) {
        body["reportTemplateId"] = textOrNull(request.reportTemplateId());
        // Options that are present but empty are sent as null, just like missing ones.
        body["reportOptions"] = request.reportOptions() && !request.reportOptions()->empty() ? *request.reportOptions()
                                                                                             : json::Json();
        body["reportPdfBase64"] = textOrNull(request.reportPdfBase64());
        body["reportFileName"] = textOrNull(request.reportFileName());
    }
    return body;
}

QCoro::Task<DesktopShareLink> CloudShareLinkCalls::createShareLink(CloudBackend backend, std::optional<QDateTime> expiresAt,
                                                                   DesktopShareRequest request, DesktopShareScope scope)
{
    co_await backend.ensureSession();
    CloudBackend::Limit limit;
    // A link without a report keeps the default limit.
    if (request.isReport())
        limit.withoutProgress = kReportStallLimit;
    const CloudFunctionReply reply = co_await CloudUploadFunction::call(backend, createBody(expiresAt, request, scope), limit);
    // Success alone is not enough: the link is built from `data`, so a reply with success true but
    // no `data` object throws as well.
    if (!reply.success() || !reply.hasData())
        reply.failChange(u("공유 링크를 생성하지 못했습니다."));
    co_return DesktopShareLink::fromJson(reply.data());
}

QCoro::Task<> CloudShareLinkCalls::revokeShareLink(CloudBackend backend, QString linkId)
{
    // No session step here, because change() awaits it before sending.
    co_await CloudUploadFunction::change(std::move(backend), CloudUploadFunction::body("revoke_share_link", "linkId", linkId),
                                         u("공유 링크를 중지하지 못했습니다."));
}

QCoro::Task<> CloudShareLinkCalls::deleteShareLink(CloudBackend backend, QString linkId)
{
    co_await CloudUploadFunction::change(std::move(backend), CloudUploadFunction::body("delete_share_link", "linkId", linkId),
                                         u("공유 링크를 삭제하지 못했습니다."));
}
