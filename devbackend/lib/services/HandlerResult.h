#pragma once

#include "model/DevJson.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace devbackend {

// A procedure's or function's answer: the HTTP status and the JSON body.
struct HandlerResult
{
    int status = 200;
    Json body;
    QByteArray rawBody;          // when set, sent instead of `body` with `contentType` (pages a browser opens)
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;  // more headers of the answer (Content-Range, Accept-Ranges)
    /// Set: the answer is this one's, made on a worker thread (work that takes seconds and needs nothing of the
    /// state, such as speaking a transcript), while the devbackend serves every other request.
    std::function<HandlerResult()> later;

    static HandlerResult ok(Json body) { return {200, std::move(body)}; }
    static HandlerResult withStatus(int status, Json body) { return {status, std::move(body)}; }
    static HandlerResult page(int status, QByteArray html)
    {
        return {status, nullptr, std::move(html), QByteArrayLiteral("text/html; charset=utf-8")};
    }

    /// A database error as the REST service passes it on ({"code", "details", "hint", "message"}).
    static HandlerResult databaseError(int status, const QString &code, const QString &message,
                                       const Json &details = nullptr, const Json &hint = nullptr)
    {
        return {status, Json{{"code", toStd(code)}, {"details", details}, {"hint", hint}, {"message", toStd(message)}}};
    }
    /// What the database answers when a procedure granted only to signed-in users is called without a session
    /// (401 for the anonymous role, 403 otherwise, as the REST service maps it).
    static HandlerResult permissionDenied(const QString &function, bool signedIn)
    {
        return databaseError(signedIn ? 403 : 401, QStringLiteral("42501"),
                             QStringLiteral("permission denied for function %1").arg(function));
    }
    /// An exception raised inside a procedure (RAISE EXCEPTION), status 400.
    static HandlerResult raised(const QString &message)
    {
        return databaseError(400, QStringLiteral("P0001"), message);
    }
};

} // namespace devbackend
