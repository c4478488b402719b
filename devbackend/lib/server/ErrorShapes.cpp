/*
 * Builds the JSON error answers of the emulated services, one function for each body shape. The
 * functions share no state: each packs its arguments into a Json object and hands it to
 * HttpResponse::json, adding headers where the shape calls for them. Only auth() looks at the
 * request, whose version header picks between two shapes, and restJwt() builds on rest().
 */
#include "server/ErrorShapes.h"

#include <QRegularExpression>

namespace devbackend::errors {

namespace {

constexpr char kApiVersionHeader[] = "x-supabase-api-version";
constexpr char kFirstVersionedApi[] = "2024-01-01";

// Versions are dates; a malformed one counts as the initial version, as the auth service does.
bool usesVersionedErrors(const QByteArray &version)
{
    // The pattern checks the form alone. Year-month-day text of fixed width sorts like the dates,
    // so a plain string comparison is enough: 2023-12-31 is refused, 2024-01-01 passes.
    static const QRegularExpression datePattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString text = QString::fromLatin1(version.trimmed());
    return datePattern.match(text).hasMatch() && text >= QLatin1String(kFirstVersionedApi);
}

} // namespace

HttpResponse gateway(int status, const QString &message, const QString &hint)
{
    Json body = {{"message", toStd(message)}};
    // The key is left out when there is no hint, unlike in rest(), which writes it as null.
    if (!hint.isEmpty())
        body["hint"] = toStd(hint);
    return HttpResponse::json(status, body);
}

HttpResponse auth(const HttpRequest &request, int status, const QString &errorCode, const QString &message)
{
    const QByteArray version = request.header(kApiVersionHeader);
    if (usesVersionedErrors(version)) {
        HttpResponse r = HttpResponse::json(status, {{"code", toStd(errorCode)}, {"message", toStd(message)}});
        r.withHeader("X-Supabase-Api-Version", version.trimmed());
        return r;
    }
    // Here code is the HTTP status as a number, and the textual code goes into error_code and a
    // header; in the versioned body code is that text.
    HttpResponse r = HttpResponse::json(
        status, {{"code", status}, {"error_code", toStd(errorCode)}, {"msg", toStd(message)}});
    r.withHeader("x-sb-error-code", errorCode.toLatin1());
    return r;
}

HttpResponse authOAuth(const QString &error, const QString &description)
{
    return HttpResponse::json(400, {{"error", toStd(error)}, {"error_description", toStd(description)}});
}

HttpResponse rest(int status, const QString &code, const QString &message, const Json &details, const Json &hint)
{
    const Json body = {{"code", toStd(code)}, {"details", details}, {"hint", hint}, {"message", toStd(message)}};
    return HttpResponse::json(status, body, "application/json; charset=utf-8");
}

HttpResponse restJwt(const QString &code, const QString &message)
{
    HttpResponse r = rest(401, code, message);
    r.withHeader("WWW-Authenticate",
                 QByteArray("Bearer error=\"invalid_token\", error_description=\"") + message.toUtf8() + '"');
    return r;
}

HttpResponse storage(int httpStatus, const QString &statusCode, const QString &error, const QString &message)
{
    return HttpResponse::json(
        httpStatus, {{"statusCode", toStd(statusCode)}, {"error", toStd(error)}, {"message", toStd(message)}});
}

HttpResponse functionsRelay(int status, const Json &code, const QString &message)
{
    return HttpResponse::json(status, {{"code", code}, {"message", toStd(message)}});
}

} // namespace devbackend::errors
