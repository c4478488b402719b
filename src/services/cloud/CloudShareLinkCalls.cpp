#include "services/cloud/CloudShareLinkCalls.h"

#include "core/Utf8.h"
#include "services/cloud/CloudFunctionReply.h"

namespace {
const char *const kFunction = "cloud-recording-upload";

// Outside the coroutines: GCC 12 fails on brace-initialised JSON with string literals inside a coroutine body.
json::Json actionBody(const char *action, const char *key = nullptr, const QString &value = {})
{
    json::Json body = json::Json::object();
    body["action"] = action;
    if (key)
        body[key] = value.toStdString();
    return body;
}

json::Json textOrNull(const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return nullptr;
    return value->toStdString();
}

QCoro::Task<> linkChange(CloudBackend backend, const char *action, QString linkId, QString fallback)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.invokeFunction(
        u(kFunction), actionBody(action, "linkId", linkId), {});
    const auto reply = CloudFunctionReply::read(answer);
    if (!reply.success())
        reply.failChange(fallback);
}
} // namespace

QCoro::Task<QList<DesktopShareLink>> CloudShareLinkCalls::fetchShareLinks(CloudBackend backend)
{
    co_await backend.ensureSession();
    const json::Json answer = co_await backend.invokeFunction(u(kFunction), actionBody("list_share_links"), {});
    const auto reply = CloudFunctionReply::read(answer);
    QList<DesktopShareLink> links;
    const json::Json &list = json::at(reply.data(), "links");
    if (!reply.success() || !list.is_array())
        co_return links;
    for (const json::Json &item : list) {
        if (!item.is_object())
            continue;
        auto link = DesktopShareLink::fromJson(item);
        if (!link.id().isEmpty())
            links.append(std::move(link));
    }
    co_return links;
}

json::Json CloudShareLinkCalls::createBody(const std::optional<QDateTime> &expiresAt, const DesktopShareRequest &request,
                                           DesktopShareScope scope)
{
    json::Json body = json::Json::object();
    body["action"] = "create_share_link";
    body["sourceType"] = request.sourceType().value().toStdString();
    body["sourceId"] = request.sourceId().toStdString();
    body["title"] = request.title().toStdString();
    body["shareScope"] = scope.value().toStdString();
    body["expiresAt"] = expiresAt ? json::Json(expiresAt->toUTC().toString(Qt::ISODateWithMs).toStdString()) : json::Json();
    if (request.isReport()) {
        body["reportTemplateId"] = textOrNull(request.reportTemplateId());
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
    if (request.isReport())
        limit.withoutProgress = kReportStallLimit;
    const json::Json answer = co_await backend.invokeFunction(u(kFunction), createBody(expiresAt, request, scope), limit);
    const auto reply = CloudFunctionReply::read(answer);
    if (!reply.success() || !reply.hasData())
        reply.failChange(u("공유 링크를 생성하지 못했습니다."));
    co_return DesktopShareLink::fromJson(reply.data());
}

QCoro::Task<> CloudShareLinkCalls::revokeShareLink(CloudBackend backend, QString linkId)
{
    co_await linkChange(std::move(backend), "revoke_share_link", std::move(linkId), u("공유 링크를 중지하지 못했습니다."));
}

QCoro::Task<> CloudShareLinkCalls::deleteShareLink(CloudBackend backend, QString linkId)
{
    co_await linkChange(std::move(backend), "delete_share_link", std::move(linkId), u("공유 링크를 삭제하지 못했습니다."));
}
