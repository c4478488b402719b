#pragma once

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

// The error bodies of the services the devbackend stands in for, each in its own service's shape, so a client
// written against the devbackend reads the real project's errors the same way.
namespace devbackend::errors {

/// The API gateway in front of every service (missing or wrong `apikey`, unknown route).
HttpResponse gateway(int status, const QString &message, const QString &hint = {});

/// The auth service's error. Without an API version header (or before 2024-01-01) it is
/// {"code": status, "error_code": ..., "msg": ...}; with X-Supabase-Api-Version 2024-01-01 or later it is
/// {"code": error_code, "message": ...}, and the version is echoed back.
HttpResponse auth(const HttpRequest &request, int status, const QString &errorCode, const QString &message);

/// The auth service's OAuth-style error {"error": ..., "error_description": ...}, always status 400.
HttpResponse authOAuth(const QString &error, const QString &description);

/// The REST service's error {"code", "details", "hint", "message"}; null details and hint stay null.
HttpResponse rest(int status, const QString &code, const QString &message, const Json &details = nullptr,
                  const Json &hint = nullptr);

/// The REST service's JWT failure (401 with a WWW-Authenticate header).
HttpResponse restJwt(const QString &code, const QString &message);

/// The storage service's error {"statusCode": "404", "error": ..., "message": ...}; the HTTP status is separate,
/// as the storage service answers many of them with 400.
HttpResponse storage(int httpStatus, const QString &statusCode, const QString &error, const QString &message);

/// The hosted-functions relay's own error {"code": ..., "message": ...}.
HttpResponse functionsRelay(int status, const Json &code, const QString &message);

} // namespace devbackend::errors
