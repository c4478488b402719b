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

bool carriesCredentials(const BackendTransport::Request &request)
{
    for (const auto &[name, value] : request.headers)
        if (name.compare("authorization", Qt::CaseInsensitive) == 0 || name.compare("apikey", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Takes an answer's body as it arrives: into a buffer, or for a success with a sink into the sink, never more
// than the limit (the declared length is checked as soon as the headers are in).
class BodyReader
{
public:
    BodyReader(QNetworkReply *reply, qint64 limit, std::function<bool(const QByteArray &)> sink,
               std::function<void(qint64, qint64)> onProgress)
        : m_reply(reply), m_limit(limit), m_sink(std::move(sink)), m_onProgress(std::move(onProgress))
    {
    }

    void checkDeclaredLength()
    {
        const QVariant declared = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (declared.isValid() && declared.toLongLong() > m_limit)
            fail(m_tooLarge);
        else if (declared.isValid() && !useSink() && m_buffer.isEmpty())
            // Room for the whole at once: grown piece by piece, a large answer took twice its size and more while
            // it was copied to a larger buffer. (Pages not yet written take no memory.)
            m_buffer.reserve(qsizetype(declared.toLongLong()));
    }

    void take()
    {
        while (m_reply && !failed()) {
            // Asked for what is there, Qt hands over the piece its network thread delivered as it is when that
            // is all it holds; readAll() copies every piece into a new array (43 MB at each choice of a two-hour
            // recording).
            const qint64 available = m_reply->bytesAvailable();
            if (available <= 0)
                return;
            const QByteArray piece = m_reply->read(available);
            if (piece.isEmpty())
                return;
            takePiece(piece);
        }
    }

    [[nodiscard]] bool failed() const { return m_tooLarge || m_sinkFailed; }
    [[nodiscard]] bool tooLarge() const { return m_tooLarge; }
    [[nodiscard]] bool sinkFailed() const { return m_sinkFailed; }
    [[nodiscard]] QByteArray takeBuffer() { return std::move(m_buffer); }

private:
    void takePiece(const QByteArray &piece)
    {
        m_done += piece.size();
        if (m_done > m_limit) {
            fail(m_tooLarge);
            return;
        }
        if (useSink()) {
            if (!m_sink(piece)) {
                fail(m_sinkFailed);
                return;
            }
        } else {
            m_buffer += piece;
        }
        if (m_onProgress) {
            const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
            m_onProgress(m_done, declared.isValid() ? declared.toLongLong() : -1);
        }
    }

    [[nodiscard]] bool useSink() const
    {
        if (!m_sink)
            return false;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return isSuccess(status);
    }

    void fail(bool &flag)
    {
        flag = true;
        if (m_reply)
            m_reply->abort();
    }

    QPointer<QNetworkReply> m_reply;
    qint64 m_limit;
    std::function<bool(const QByteArray &)> m_sink;
    std::function<void(qint64, qint64)> m_onProgress;
    QByteArray m_buffer;
    qint64 m_done = 0;
    bool m_tooLarge = false;
    bool m_sinkFailed = false;
};

} // namespace

QCoro::Task<BackendTransport::Reply> BackendTransport::send(QNetworkAccessManager *network, Request request)
{
    const BackendError::Area area = request.area;
    if (!network)
        throw BackendError(BackendError::Kind::Network, area, QString::fromLatin1("The client has shut down."));
    if (request.timeout <= std::chrono::milliseconds::zero() && !request.stallLimit)
        request.timeout = kDefaultTimeout; // every exchange ends: no overall limit only where progress is watched

    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // The time limit below is the one that counts; Qt's own transfer time-out would run on wall time.
    networkRequest.setTransferTimeout(0);
    // Qt sends the request's headers again to wherever a redirect points: the key and the user's token must not
    // reach another host that way.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                carriesCredentials(request) ? QNetworkRequest::SameOriginRedirectPolicy
                                                            : QNetworkRequest::NoLessSafeRedirectPolicy);
    if (request.tls)
        networkRequest.setSslConfiguration(*request.tls);

    ReplyGuard guard{network->sendCustomRequest(networkRequest, request.method, request.body)};
    // Without it Qt reads on in its own thread whatever the UI thread is doing, and an endless answer fills the
    // memory long before the count below sees it pass its limit. A request with a body is started at once, and its
    // network thread was handed the size the reply had then (none): a size set now is dropped there until the
    // thread has made its side of the reply, so it is set again once the event loop has run, before any answer
    // can be taken.
    guard.reply->setReadBufferSize(kReadBufferBytes);
    QMetaObject::invokeMethod(
        guard.reply, [reply = guard.reply]() { reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);
    auto timedOut = std::make_shared<bool>(false);
    std::unique_ptr<ClockTimer> limit;
    if (request.timeout > std::chrono::milliseconds::zero())
        limit = Clock::instance().startTimer(request.timeout, false, guard.reply, [reply = guard.reply, timedOut]() {
            *timedOut = true;
            if (reply)
                reply->abort();
        });

    // The no-progress limit starts again at every byte that moves, in either direction.
    auto stalled = std::make_shared<bool>(false);
    std::unique_ptr<ClockTimer> stall;
    auto armStall = [&stall, stalled, reply = guard.reply, stallLimit = request.stallLimit]() {
        if (!stallLimit || *stalled) // not from inside the stall's own callback, which is aborting the reply
            return;
        stall = Clock::instance().startTimer(*stallLimit, false, reply, [reply, stalled]() {
            *stalled = true;
            if (reply)
                reply->abort();
        });
    };
    armStall();

    // The body is taken as it arrives (Qt holds no more than the read buffer of it) and counted here: Qt's own
    // progress signals are spaced by wall time and would skip pieces.
    BodyReader body{guard.reply, request.maxBodyBytes, request.sink, request.onProgress};
    // The handlers refer to this frame: their context dies with it, so a report queued after the caller dropped
    // the exchange reaches nothing.
    QObject transferContext;
    QObject::connect(guard.reply, &QNetworkReply::metaDataChanged, &transferContext, [&body]() { body.checkDeclaredLength(); });
    QObject::connect(guard.reply, &QNetworkReply::readyRead, &transferContext, [&body, &armStall]() {
        armStall();
        body.take();
    });
    QObject::connect(guard.reply, &QNetworkReply::uploadProgress, &transferContext, [&armStall](qint64, qint64) { armStall(); });

    if (!guard.reply->isFinished()) {
        // Resumes from the event loop (QCoro queues signal resumptions), never inside the manager's destructor.
        ReplyWatcher watcher(guard.reply);
        co_await qCoro(&watcher, &ReplyWatcher::ended);
    }
    limit.reset();
    stall.reset();
    if (guard.reply && !body.failed())
        body.take();

    if (body.tooLarge())
        throw BackendError(BackendError::Kind::Malformed, area,
                           QString::fromLatin1("The answer is larger than %1 bytes.").arg(request.maxBodyBytes));
    if (body.sinkFailed())
        throw BackendError(BackendError::Kind::Network, area, QString::fromLatin1("The download could not be stored."));
    if (*stalled && !*timedOut)
        throw BackendError(BackendError::Kind::Timeout, area,
                           QString::fromLatin1("The transfer made no progress for %1 ms.").arg(request.stallLimit->count()));
    if (*timedOut)
        throw BackendError(BackendError::Kind::Timeout, area,
                           QString::fromLatin1("The backend did not answer within %1 ms.").arg(request.timeout.count()));
    if (!guard.reply)
        throw BackendError(BackendError::Kind::Network, area, QString::fromLatin1("The request was cancelled."));

    QNetworkReply *reply = guard.reply;
    if (reply->error() == QNetworkReply::InsecureRedirectError)
        throw BackendError(BackendError::Kind::Network, area,
                           QString::fromLatin1("The backend redirected the request to another address, which was not followed."));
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
    out.body = body.takeBuffer();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    out.headers = reply->rawHeaderPairs();
    co_return out;
}

json::Json BackendTransport::decodeJson(const Reply &reply, BackendError::Area area, EmptyBody empty,
                                        std::optional<qint64> keepElements)
{
    expectSuccess(reply, area);
    if (reply.body.trimmed().isEmpty()) {
        const bool claimsJson = reply.status != 204 && reply.contentType.toLower().contains("json");
        if (empty == EmptyBody::Allowed || (empty == EmptyBody::AllowedUnlessJson && !claimsJson))
            return json::Json();
        throw BackendError(BackendError::Kind::Malformed, area, QString::fromLatin1("The backend sent an empty answer."),
                           reply.status);
    }
    std::optional<json::Json> decoded =
        keepElements ? json::parseLeading(reply.body, qsizetype(*keepElements)) : json::parse(reply.body);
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
