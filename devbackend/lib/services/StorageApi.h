#pragma once

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

namespace devbackend {

class RestApi;
class State;

// Object storage under /storage/v1: uploads (raw body or a multipart form, with x-upsert), downloads (public
// buckets without a key, others for the signed-in owner), signed time-limited addresses, and the buckets' limits from the seed (size, types, objects only under the uploader's
// own id folder).
class StorageApi
{
public:
    StorageApi(State &state, const RestApi &rest) : m_state(state), m_rest(rest) {}

    /// Answers a request whose path starts with /storage/v1; `route` is the rest of the path.
    [[nodiscard]] HttpResponse handle(const HttpRequest &request, const QString &route);

    /// Public downloads and signed addresses need no API key.
    [[nodiscard]] static bool isOpenRoute(const QString &route, const QByteArray &method);

private:
    HttpResponse upload(const HttpRequest &request, const QString &bucket, const QString &name, bool update);
    HttpResponse download(const HttpRequest &request, const QString &bucket, const QString &name, bool needsPublic);
    /// POST /object/sign/BUCKET/PATH {"expiresIn": seconds}: a time-limited address of an object the caller may read.
    HttpResponse sign(const HttpRequest &request, const QString &bucket, const QString &name);
    /// GET /object/sign/BUCKET/PATH?token=...: the object, for as long as the token lives.
    HttpResponse signedDownload(const HttpRequest &request, const QString &bucket, const QString &name);
    [[nodiscard]] HttpResponse objectResponse(const HttpRequest &request, const Json &object) const;
    /// The caller's user id, or the storage service's refusal of the bearer token.
    std::optional<HttpResponse> caller(const HttpRequest &request, QString *userId) const;

    State &m_state;
    const RestApi &m_rest;
};

} // namespace devbackend
