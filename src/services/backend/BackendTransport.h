#pragma once

#include "services/backend/BackendError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// One HTTP exchange with the backend, with the overall time limit every backend request has. Used by
// BackendClient; the headers (apikey, Authorization) are the caller's business.
class BackendTransport
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{30'000};

    struct Request
    {
        QByteArray method = "GET";
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        std::chrono::milliseconds timeout = kDefaultTimeout;
        BackendError::Area area = BackendError::Area::Rest;
        std::optional<QSslConfiguration> tls;  // none: Qt's default verification against the system's CAs
    };

    struct Reply
    {
        int status = 0;
        QByteArray body;
        QByteArray contentType;
    };

    /// Sends the request and completes with any HTTP answer, whatever its status. Throws BackendError Timeout
    /// when no complete answer came within request.timeout (measured by the Clock; the request is aborted) and
    /// Network when there was no HTTP answer at all (refused, reset, closed early, the manager went away).
    [[nodiscard]] static QCoro::Task<Reply> send(QNetworkAccessManager *network, Request request);

    enum class EmptyBody {
        Refused,        // the call always answers with JSON
        AllowedUnlessJson, // an answer without content (204, or no JSON content type) is fine; one that claims
                           // to be JSON and is empty is broken
        Allowed,        // void answers of any kind (procedures returning nothing, resend, logout)
    };

    /// The JSON body of a 200-299 answer. Throws BackendError Http for any other status (with what the body
    /// says), Malformed for a body that is not JSON (an HTML page, text, a cut-off document) and for an empty
    /// body the policy refuses; an accepted empty body gives null.
    [[nodiscard]] static json::Json decodeJson(const Reply &reply, BackendError::Area area,
                                               EmptyBody empty = EmptyBody::Refused);
    /// Throws like decodeJson for a status outside 200-299; ignores the body otherwise.
    static void expectSuccess(const Reply &reply, BackendError::Area area);
};
