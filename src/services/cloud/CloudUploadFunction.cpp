/*
 * Posts an action to the hosted function and gives back the envelope, the raw bytes or, for a
 * change, only an exception on failure. Only change() awaits the session; callers of the other two
 * do so first.
 */
#include "services/cloud/CloudUploadFunction.h"

json::Json CloudUploadFunction::body(const char *action, const char *key, const QString &value)
{
    json::Json body = json::Json::object();
    body["action"] = action;
    // The key decides, not the value: an empty id is still sent as "".
    if (key)
        body[key] = value.toStdString();
    return body;
}

QCoro::Task<CloudFunctionReply> CloudUploadFunction::call(CloudBackend backend, json::Json body, CloudBackend::Limit limit)
{
    const json::Json answer = co_await backend.invokeFunction(QString::fromLatin1(kName), std::move(body), limit);
    co_return CloudFunctionReply::read(answer);
}

QCoro::Task<QByteArray> CloudUploadFunction::callUndecoded(CloudBackend backend, json::Json body,
                                                          CloudBackend::Limit limit)
{
    co_return co_await backend.invokeFunctionUndecoded(QString::fromLatin1(kName), std::move(body), limit);
}

QCoro::Task<> CloudUploadFunction::change(CloudBackend backend, json::Json body, QString fallback)
{
    co_await backend.ensureSession();
    const CloudFunctionReply reply = co_await call(backend, std::move(body));
    // `data` is not checked, unlike in createShareLink.
    if (!reply.success())
        reply.failChange(fallback);
}
