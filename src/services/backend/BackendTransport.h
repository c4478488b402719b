#pragma once

#include "core/AppConstants.h"
#include "services/backend/BackendError.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// One HTTP exchange with the backend, with the overall time limit every backend request has and a limit on the
// size of its answer. Used by BackendClient; the headers (apikey, Authorization) are the caller's business, and a
// request that carries either follows redirects only within its own origin.
class BackendTransport
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout = app_constants::kDefaultRequestTimeout;
    /// Answer size limits by kind: small calls (auth, procedures with a flag or a row) stay far below the first;
    /// AI results, note lists and regeneration results carry mind-map images and can run to tens of MB; a
    /// download kept in memory (a picture, a preview, an audio file) gets the third, one written to a file the
    /// fourth.
    static constexpr qint64 kSmallAnswerLimit = 4LL << 20;
    static constexpr qint64 kDataAnswerLimit = 96LL << 20;
    static constexpr qint64 kMemoryDownloadLimit = 512LL << 20;
    static constexpr qint64 kFileDownloadLimit = 8LL << 30;
    /// What Qt's network thread may hold of an answer that the UI thread has not taken yet: past it, Qt stops
    /// reading the socket until the bytes are taken, so a busy UI thread slows the sender down instead of
    /// letting an answer pile up in memory ahead of its limit.
    static constexpr qint64 kReadBufferBytes = 1LL << 20;

    struct Request
    {
        QByteArray method = "GET";
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        /// The overall limit. Zero means none, which only a request with a stallLimit may have (others keep
        /// kDefaultTimeout): a large upload or download on a slow line is limited by its progress instead.
        std::chrono::milliseconds timeout = kDefaultTimeout;
        BackendError::Area area = BackendError::Area::Rest;
        /// Fails the exchange as a time-out when neither the upload nor the download moved for this long.
        std::optional<std::chrono::milliseconds> stallLimit;
        /// Told the bytes of the answer's body received so far and its declared total (-1 unknown).
        std::function<void(qint64 done, qint64 total)> onProgress;
        /// The most body bytes taken: an answer that declares or sends more ends the exchange as Malformed.
        qint64 maxBodyBytes = kSmallAnswerLimit;
        /// When set, the body of a 200-299 answer goes here piece by piece instead of into Reply::body (which
        /// stays empty); false from it (a full disk) ends the exchange as Network. Other answers are kept.
        std::function<bool(const QByteArray &piece)> sink;
        std::optional<QSslConfiguration> tls;  // none: Qt's default verification against the system's CAs
    };

    struct Reply
    {
        int status = 0;
        QByteArray body;
        QByteArray contentType;
        QList<QPair<QByteArray, QByteArray>> headers;

        /// The value of a response header, its name compared without regard to case; empty when absent.
        [[nodiscard]] QByteArray header(const QByteArray &name) const
        {
            for (const auto &[key, value] : headers)
                if (key.compare(name, Qt::CaseInsensitive) == 0)
                    return value;
            return {};
        }
    };

    /// Sends the request and completes with any HTTP answer, whatever its status. Throws BackendError Timeout
    /// when no complete answer came within request.timeout, or nothing moved for request.stallLimit (both
    /// measured by the Clock; the request is aborted), Malformed when the body passes request.maxBodyBytes,
    /// and Network when there was no HTTP answer at all (refused, reset, closed early, the manager went away,
    /// a redirect to another origin for a request with credentials).
    [[nodiscard]] static QCoro::Task<Reply> send(QNetworkAccessManager *network, Request request);

    enum class EmptyBody {
        Refused,        // the call always answers with JSON
        AllowedUnlessJson, // an answer without content (204, or no JSON content type) is fine; one that claims
                           // to be JSON and is empty is broken
        Allowed,        // void answers of any kind (procedures returning nothing, resend, logout)
    };

    /// The JSON body of a 200-299 answer. Throws BackendError Http for any other status (with what the body
    /// says), Malformed for a body that is not JSON (an HTML page, text, a cut-off document) and for an empty
    /// body the policy refuses; an accepted empty body gives null. With keepElements, an array answer keeps only
    /// its first keepElements elements, and the ones behind them are not decoded at all.
    [[nodiscard]] static json::Json decodeJson(const Reply &reply, BackendError::Area area,
                                               EmptyBody empty = EmptyBody::Refused,
                                               std::optional<qint64> keepElements = std::nullopt);
    /// Throws like decodeJson for a status outside 200-299; ignores the body otherwise.
    static void expectSuccess(const Reply &reply, BackendError::Area area);
};
