#include "services/backend/BackendTransport.h"

#include "core/Clock.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

namespace {

// Wakes the exchange when its reply finishes or is destroyed under it (its manager went away): a reply that
// dies unfinished never says `finished`, and the caller would wait for ever.
class ReplyWatcher : public QObject
{
    Q_OBJECT
public:
    explicit ReplyWatcher(QNetworkReply *reply)
    {
        connect(reply, &QNetworkReply::finished, this, &ReplyWatcher::ended);
        connect(reply, &QObject::destroyed, this, &ReplyWatcher::ended);
    }
Q_SIGNALS:
    void ended();
};

// Deletes the reply when the exchange ends, unless its manager already took it down.
struct ReplyGuard
{
    QPointer<QNetworkReply> reply;
    ~ReplyGuard()
    {
        if (reply)
            reply->deleteLater();
    }
};

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

} // namespace

QCoro::Task<BackendTransport::Reply> BackendTransport::send(QNetworkAccessManager *network, Request request)
{
    const BackendError::Area area = request.area;
    if (!network)
        throw BackendError(BackendError::Kind::Network, area, QString::fromLatin1("The client has shut down."));

    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // The time limit below is the one that counts; Qt's own transfer time-out would run on wall time.
    networkRequest.setTransferTimeout(0);
    if (request.tls)
        networkRequest.setSslConfiguration(*request.tls);

    ReplyGuard guard{network->sendCustomRequest(networkRequest, request.method, request.body)};
    auto timedOut = std::make_shared<bool>(false);
    std::unique_ptr<ClockTimer> limit =
        Clock::instance().startTimer(request.timeout, false, guard.reply, [reply = guard.reply, timedOut]() {
            *timedOut = true;
            if (reply)
                reply->abort();
        });

    if (!guard.reply->isFinished()) {
        // Resumes from the event loop (QCoro queues signal resumptions), never inside the manager's destructor.
        ReplyWatcher watcher(guard.reply);
        co_await qCoro(&watcher, &ReplyWatcher::ended);
    }
    limit.reset();

    if (*timedOut)
        throw BackendError(BackendError::Kind::Timeout, area,
                           QString::fromLatin1("The backend did not answer within %1 ms.").arg(request.timeout.count()));
    if (!guard.reply)
        throw BackendError(BackendError::Kind::Network, area, QString::fromLatin1("The request was cancelled."));

    QNetworkReply *reply = guard.reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Connection and proxy failures (Qt's codes below 200) can come after the headers, when the server broke off
    // the body; such a reply has a status but must not pass as an answer. Qt's other codes name HTTP statuses.
    const int error = reply->error();
    const bool transportFailed = error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || transportFailed)
        throw BackendError(BackendError::Kind::Network, area,
                           QString::fromLatin1("The backend could not be reached: %1").arg(reply->errorString()));

    Reply out;
    out.status = status.toInt();
    out.body = reply->readAll();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    co_return out;
}

json::Json BackendTransport::decodeJson(const Reply &reply, BackendError::Area area, EmptyBody empty)
{
    expectSuccess(reply, area);
    if (reply.body.trimmed().isEmpty()) {
        const bool claimsJson = reply.status != 204 && reply.contentType.toLower().contains("json");
        if (empty == EmptyBody::Allowed || (empty == EmptyBody::AllowedUnlessJson && !claimsJson))
            return json::Json();
        throw BackendError(BackendError::Kind::Malformed, area, QString::fromLatin1("The backend sent an empty answer."),
                           reply.status);
    }
    std::optional<json::Json> decoded = json::parse(reply.body);
    if (!decoded)
        throw BackendError(BackendError::Kind::Malformed, area,
                           QString::fromLatin1("The backend's answer is not JSON (content type \"%1\").")
                               .arg(QString::fromLatin1(reply.contentType)),
                           reply.status);
    return std::move(*decoded);
}

void BackendTransport::expectSuccess(const Reply &reply, BackendError::Area area)
{
    if (!isSuccess(reply.status))
        throw BackendError::fromHttp(area, reply.status, reply.body);
}

#include "BackendTransport.moc"
