/*
 * Runs a local HTTP and websocket gateway in front of in-process services. The constructor wires
 * the hooks; start() then loads the seed, takes the main port, tells the services the resulting
 * base URL and opens the checkout site and the optional REST API listener, in that order. A
 * request on the main listener is copied, logged, perhaps failed or delayed by the knobs, routed
 * by path prefix and written out by answer(). Work marked for later runs in the thread pool and
 * comes back to the devbackend's thread before its answer is written. dispatch() offers the same
 * routing without a socket.
 */
#include "server/DevBackend.h"

#include "server/CheckoutSite.h"
#include "makerapi/MakerApi.h"
#include "services/AuthApi.h"
#include "services/DevControl.h"
#include "server/DevKnobs.h"
#include "server/ErrorShapes.h"
#include "server/UploadGate.h"
#include "services/FunctionsApi.h"
#include "services/Outbox.h"
#include "services/Realtime.h"
#include "services/RestApi.h"
#include "model/SeedFiles.h"
#include "model/Sessions.h"
#include "model/State.h"
#include "services/StorageApi.h"

#include <QAbstractHttpServer>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QHttpServerRequest>
#include <QPointer>
#include <QPromise>
#include <QSslCertificate>
#include <QSslCertificateExtension>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <QWebSocket>

#include <memory>
#include <vector>

namespace devbackend {

namespace {

constexpr char kSeedResource[] = ":/devbackend";
// The one path where a websocket upgrade is accepted; acceptRequest() refuses an upgrade anywhere
// else with a 404.
constexpr char kRealtimeSocketPath[] = "/realtime/v1/websocket";

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// A status missing from the list still gets some text after its number: 418 would go out as "418
// Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// Takes what the handlers need out of Qt's request object, because a delayed answer or a worker
// still reads it after the server's callback has returned.
HttpRequest copyRequest(const QHttpServerRequest &request)
{
    HttpRequest copy;
    copy.method = methodName(request.method());
    copy.url = request.url();
    // The path is fully decoded, but the query stays encoded until decodeQuery() gets it: in
    // "q=a%26b" an early decode would turn the %26 into a separator and split the value.
    copy.path = request.url().path(QUrl::FullyDecoded);
    copy.queryItems = HttpRequest::decodeQuery(request.url().query(QUrl::FullyEncoded).toLatin1());
    for (const auto &[name, value] : request.headers())
        copy.headers.insert(name.toLower(), value);
    copy.body = request.body();
    return copy;
}

// QHttpServer answers through a responder that must be used before the handler returns; the devbackend answers
// some requests late (the delay knob), so it takes the lower-level server and writes the HTTP answer itself,
// guarding the socket, which the client may close while the answer waits.
class HttpListener final : public QAbstractHttpServer
{
public:
    // Both hooks must be set before the listener is bound to a server, since calling an empty
    // std::function throws. A true from onRequest claims the request, even if its answer comes
    // later; a false makes Qt call missingHandler(), and so onMissing, with the same socket.
    std::function<bool(const QHttpServerRequest &, QTcpSocket *)> onRequest;
    std::function<void(const QHttpServerRequest &, QTcpSocket *)> onMissing;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        return onRequest(request, socket);
    }
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        onMissing(request, socket);
    }
};

// basicConstraints CA:TRUE: a certificate that may sign others.
bool isAuthority(const QSslCertificate &certificate)
{
    for (const QSslCertificateExtension &extension : certificate.extensions())
        if (extension.oid() == QLatin1String("2.5.29.19"))
            return extension.value().toMap().value(QStringLiteral("ca")).toBool();
    // Without the extension a certificate does not count as an authority.
    return false;
}

// Reads a PEM certificate and its RSA or EC key; false with a reason.
bool readTls(const QString &certificatePath, const QString &keyPath, QSslCertificate *certificate, QSslKey *key,
             QString *error)
{
    // The list is empty when nothing could be read. Of a file with several certificates just the
    // first is used, so the server's own has to stand first.
    const auto certificates = QSslCertificate::fromPath(certificatePath);
    QFile keyFile(keyPath);
    if (certificates.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the TLS certificate or key");
        return false;
    }
    // QSslKey wants the algorithm named up front and comes out null when it does not fit, so the
    // bytes are read once and tried as RSA, then as EC.
    const QByteArray keyBytes = keyFile.readAll();
    *key = QSslKey(keyBytes, QSsl::Rsa);
    if (key->isNull())
        *key = QSslKey(keyBytes, QSsl::Ec);
    if (key->isNull()) {
        *error = QStringLiteral("the TLS key is neither an RSA nor an EC key in PEM form");
        return false;
    }
    *certificate = certificates.front();
    return true;
}

// How to make the browser trust the checkout host. A browser takes only an authority as trusted, never the
// server's own certificate (CA:FALSE), so the note names the authority's file, or the issuer when none was given.
QString trustNote(const QSslCertificate &served, const QString &authorityPath)
{
    const QString where = QStringLiteral(" in the browser's certificate settings (for the whole system: copy it to "
                                         "/usr/local/share/ca-certificates/ with the ending .crt and run "
                                         "update-ca-certificates)");
    const QString intro = QStringLiteral("NOTE the browser warns about the development certificate until it is trusted: ");
    if (authorityPath.isEmpty())
        return intro + QStringLiteral("import the authority that signed it (%1) as an authority")
                           .arg(served.issuerDisplayName()) + where;
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(authorityPath);
    // The file has to hold an authority whose common name equals the issuer's name in the served
    // certificate. Otherwise the note names the issuer to look for, rather than recommending a
    // file that would not help.
    if (authority.isEmpty() || !isAuthority(authority.front()) || authority.front().subjectInfo(QSslCertificate::CommonName)
                                                                      != served.issuerInfo(QSslCertificate::CommonName))
        return intro + QStringLiteral("%1 is not the authority that signed it (%2), which is the one to import")
                           .arg(authorityPath, served.issuerDisplayName());
    return intro + QStringLiteral("import %1 as an authority").arg(authorityPath) + where;
}

// A request to the checkout host: "/checkout/ID" is the checkout page function for session ID; nothing else is
// served there.
bool toCheckoutPage(HttpRequest &request)
{
    const QString prefix = QLatin1String(CheckoutSite::kPagePath);
    if (!request.path.startsWith(prefix))
        return false;
    const QString id = request.path.mid(prefix.size());
    // The path is already decoded, so an ID written as "a%2Fb" arrives as "a/b" and is refused
    // like a second path segment.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return false;
    // "/checkout/abc" becomes "/functions/v1/checkout-page" with session=abc placed ahead of the
    // query items the caller sent. The url field keeps the original address, which does not matter
    // to route(), as that goes by path.
    request.path = QStringLiteral("/functions/v1/") + QLatin1String(CheckoutSite::kFunction);
    request.queryItems.prepend({QStringLiteral("session"), id});
    return true;
}

} // namespace

class DevBackend::Impl
{
public:
    explicit Impl(DevBackend *q, DevBackendOptions options)
        : q(q), options(std::move(options)), sessions(state), auth(state, sessions, outbox), rest(state, sessions, outbox),
          storage(state, rest), functions(state, sessions, outbox), realtime(state, sessions),
          control(state, sessions, outbox, realtime, knobs), makerApi(state, sessions, outbox)
    {
    }

    bool requiresKey(const QString &path) const;
    qint64 bodyLimit(const QByteArray &method, const QByteArray &path);
    static QByteArray bodyRefusal(qint64 limit, bool lengthMissing);
    std::optional<HttpResponse> checkKey(const HttpRequest &request) const;
    HttpResponse route(const HttpRequest &request);
    bool acceptRequest(const QHttpServerRequest &request, QTcpSocket *socket);
    bool startRestApiListener(QString *error);
    bool acceptCheckoutRequest(const QHttpServerRequest &request, QTcpSocket *socket);
    void startCheckoutSite();
    // Every listener takes its connections through the upload gate; each gives the port taken, 0 when none.
    quint16 listenPlain(HttpListener &listener, quint16 port);
    quint16 listenTls(HttpListener &listener, const QSslCertificate &certificate, const QSslKey &key,
                      const QHostAddress &address, quint16 port);
    void answer(const QPointer<QTcpSocket> &socket, const HttpRequest &request, const HttpResponse &response);
    void logRequest(const HttpRequest &request);
    void answerEndlessly(const QPointer<QTcpSocket> &socket, const HttpResponse &response);
    // Sends the answer, or once its worker has made it (HttpResponse::later), while other requests go on.
    void respond(const QPointer<QTcpSocket> &socket, const HttpRequest &request, HttpResponse response);
    HttpResponse routeGuarded(const HttpRequest &request);
    static HttpResponse laterOrFailure(const std::function<HttpResponse()> &later, const HttpRequest &request);

    DevBackend *q;
    DevBackendOptions options;
    // Both listen functions take their servers from it, so it has to exist before start() runs.
    UploadGate *gate = nullptr;
    // Members are constructed in the order of declaration, not of the initializer list. Whatever
    // is passed to another member's constructor (state, outbox, sessions, rest, realtime, knobs)
    // must therefore stay above the member that receives it.
    State state;
    Outbox outbox;
    Sessions sessions;
    AuthApi auth;
    RestApi rest;
    StorageApi storage;
    FunctionsApi functions;
    Realtime realtime;
    DevKnobs knobs;
    DevControl control;
    MakerApi makerApi;
    HttpListener listener;
    HttpListener restApiListener;
    // Holds just the listeners that got their port, at most one for each loopback address.
    std::vector<std::unique_ptr<HttpListener>> checkoutListeners;
    QStringList notes;
    // Empty until start() has taken the main port, because the system may be the one to pick it.
    QString baseUrl;
    QString restApiTlsBaseUrl;
    quint16 port = 0;
    // What onMissing sends for a request that was turned down. acceptRequest() sets it just before
    // returning false for an upgrade, and onMissing puts the plain 404 back after each use, so one
    // refusal does not leak into the next.
    HttpResponse pendingRefusal;
};

// Port 0 lets the system pick a free port, which is why the result comes from serverPort() and not
// from the argument. A listening server has a nonzero port, so 0 is free to mean failure.
quint16 DevBackend::Impl::listenPlain(HttpListener &listener, quint16 port)
{
    QTcpServer *server = gate->plainServer(&listener);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        delete server;
        return 0;
    }
    // bind() takes just a server that is already listening, and then makes the listener its
    // parent. So listen() has to come first.
    listener.bind(server);
    return server->serverPort();
}

quint16 DevBackend::Impl::listenTls(HttpListener &listener, const QSslCertificate &certificate, const QSslKey &key,
                                    const QHostAddress &address, quint16 port)
{
    // What QAbstractHttpServer::sslSetup would configure; its own listen() would leave the gate out.
    QSslConfiguration configuration;
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setProtocol(QSsl::SecureProtocols);
    // The address is a parameter, unlike in listenPlain(), because the checkout page is offered on
    // the IPv4 and the IPv6 loopback, each with a server of its own.
    QSslServer *server = gate->tlsServer(configuration, &listener);
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    listener.bind(server);
    return server->serverPort();
}

qint64 DevBackend::Impl::bodyLimit(const QByteArray &method, const QByteArray &path)
{
    // An upload may carry its bucket's limit (and a multipart envelope); any other request far less than that.
    constexpr qint64 kEnvelope = 64 * 1024;
    constexpr qint64 kOtherRequests = 64LL << 20;
    static const QByteArray uploads = "/storage/v1/object/";
    if ((method == "POST" || method == "PUT") && path.startsWith(uploads)) {
        const QByteArray rest = path.mid(uploads.size());
        // For "/storage/v1/object/photos/a.png" the rest is "photos/a.png" and the bucket
        // "photos". The name is decoded so that one written with percent escapes still finds its
        // bucket.
        const QString bucketName = QUrl::fromPercentEncoding(rest.left(rest.indexOf('/')));
        if (const Json *bucket = state.bucket(bucketName)) {
            // A bucket limit of 1048576 allows 1048576 + 65536 = 1114112 bytes. A bucket whose
            // limit is absent or 0 falls through to the general 67108864, as an unknown bucket
            // does.
            const qint64 limit = bucket->value("file_size_limit", qint64(0));
            if (limit > 0)
                return limit + kEnvelope;
        }
    }
    return kOtherRequests;
}

// Builds the whole answer as raw bytes, head included, since a refusal by the gate does not pass
// through answer(). It announces the close because a server that leaves a body unread cannot tell
// where the next request on that connection would begin.
QByteArray DevBackend::Impl::bodyRefusal(qint64 limit, bool lengthMissing)
{
    const HttpResponse refusal = lengthMissing
        ? errors::storage(411, QStringLiteral("411"), QStringLiteral("Length Required"),
                          QStringLiteral("A request body must declare its length"))
        : errors::storage(413, QStringLiteral("413"), QStringLiteral("Payload too large"),
                          QStringLiteral("The object exceeded the maximum allowed size of %1 bytes").arg(limit));
    QByteArray out = "HTTP/1.1 " + QByteArray::number(refusal.status) + ' ' + reasonPhrase(refusal.status) + "\r\n";
    for (const auto &[name, value] : refusal.headers)
        out += name + ": " + value + "\r\n";
    return out + "Content-Length: " + QByteArray::number(refusal.body.size()) + "\r\nConnection: close\r\n\r\n" + refusal.body;
}

// An empty result means the key is accepted; otherwise it holds the refusal to send. The query
// parameter counts just when the header is absent or empty, which serves callers that cannot set
// headers, such as a browser's websocket.
std::optional<HttpResponse> DevBackend::Impl::checkKey(const HttpRequest &request) const
{
    QString key = QString::fromUtf8(request.header("apikey"));
    if (key.isEmpty())
        key = request.queryValue(QStringLiteral("apikey"));
    if (key.isEmpty())
        return errors::gateway(401, QStringLiteral("No API key found in request"),
                               QStringLiteral("No `apikey` request header or url param was found."));
    if (key != state.anonKey())
        return errors::gateway(401, QStringLiteral("Invalid API key"),
                               QStringLiteral("Double check your Supabase `anon` or `service_role` API key."));
    return std::nullopt;
}

HttpResponse DevBackend::Impl::route(const HttpRequest &request)
{
    const QString &path = request.path;
    // Matches whole path segments: for the prefix "/auth/v1", "/auth/v1/token" matches with the
    // rest "/token" and "/auth/v1" itself with an empty rest, but "/auth/v10" does not. The rest
    // is written on a match alone, so one variable serves the whole chain.
    auto under = [&](const char *prefix, QString *rest) {
        const QString p = QLatin1String(prefix);
        if (path != p && !path.startsWith(p + QLatin1Char('/')))
            return false;
        *rest = path.mid(p.size());
        return true;
    };
    QString rest;
    // Keys are checked branch by branch. This one, the functions and the maker API pass the
    // request on without checkKey().
    if (under("/__dev", &rest))
        return control.handle(request, rest);
    if (under("/functions/v1", &rest))
        return functions.handle(request, rest);
    if (under("/auth/v1", &rest)) {
        // The open routes are sorted out first; for the others a missing or wrong key ends the
        // request before the handler can touch the state.
        if (!AuthApi::isOpenRoute(rest))
            if (auto refused = checkKey(request))
                return *refused;
        return auth.handle(request, rest);
    }
    if (under("/rest/v1", &rest)) {
        if (auto refused = checkKey(request))
            return *refused;
        // The bare root gets a small fixed description. The this-> is needed because the local
        // path variable hides the service of the same name.
        return rest.isEmpty() || rest == QLatin1String("/")
                   ? HttpResponse::json(200, Json{{"swagger", "2.0"}, {"info", {{"title", "velmora-devbackend"}}}})
                   : this->rest.handle(request, rest);
    }
    if (under("/storage/v1", &rest)) {
        if (!StorageApi::isOpenRoute(rest, request.method))
            if (auto refused = checkKey(request))
                return *refused;
        return storage.handle(request, rest);
    }
    if (under("/maker-api", &rest))
        return makerApi.handle(request, rest);
    if (under("/realtime/v1", &rest)) {
        if (auto refused = checkKey(request))
            return *refused;
        // On the listeners, upgrades are settled in acceptRequest(), so a request that gets this
        // far is a plain one.
        return errors::gateway(400, QStringLiteral("The realtime service answers websocket upgrades only"));
    }
    if (path == QLatin1String("/") || path == QLatin1String("/health"))
        return HttpResponse::json(200, Json{{"status", "ok"}, {"service", "velmora-devbackend"}});
    return errors::gateway(404, QStringLiteral("no Route matched with those values"));
}

void DevBackend::Impl::answer(const QPointer<QTcpSocket> &socket, const HttpRequest &request,
                              const HttpResponse &response)
{
    // The QPointer turns null once the socket is deleted, but a socket that still exists may
    // already be closing, so both are checked.
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return; // the client gave up while the answer waited
    // abort() drops the connection without a status line, so the client meets a network failure
    // rather than an HTTP error.
    if (response.resetConnection) {
        socket->abort();
        return;
    }
    // A header line is never split: a value carrying CR or LF (an address taken from a request) would let the
    // caller write headers of its own choosing, so such an answer is not sent at all.
    for (const auto &[name, value] : response.headers)
        if (name.contains('\r') || name.contains('\n') || value.contains('\r') || value.contains('\n'))
            return answer(socket, request, errors::gateway(500, QStringLiteral("An answer header held a line break.")));
    // An endless answer has no length to declare, so it has to branch off before the
    // Content-Length below.
    if (response.endless)
        return answerEndlessly(socket, response);
    const bool close = request.header("connection").toLower().contains("close");
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // The connection stays open by default in HTTP/1.1, and this length is how the client knows
    // where the answer ends and the next one starts.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += response.body;
    socket->write(out);
    // disconnectFromHost() lets the bytes already written go out first, where abort() would cut
    // the answer short.
    if (close)
        socket->disconnectFromHost();
}

// Appends one line for each request, such as "GET /health", without the query. Opening the file
// anew each time means a reader sees the line while the devbackend still runs; a file that cannot
// be opened is passed over and the request goes on.
void DevBackend::Impl::logRequest(const HttpRequest &request)
{
    if (options.requestLog.isEmpty())
        return;
    QFile log(options.requestLog);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(request.method + ' ' + request.path.toUtf8() + '\n');
}

void DevBackend::Impl::respond(const QPointer<QTcpSocket> &socket, const HttpRequest &request, HttpResponse response)
{
    if (!response.later)
        return answer(socket, request, response);
    // The worker hands its answer over through a future; the watcher, the devbackend's own, takes it back to this
    // thread, and a devbackend gone by then takes it nowhere.
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    auto *watcher = new QFutureWatcher<HttpResponse>(q);
    // Connected before setFuture(), so even a worker that finishes at once is noticed.
    QObject::connect(watcher, &QFutureWatcherBase::finished, q, [this, watcher, socket, request]() {
        // deleteLater() waits for the event loop, so the watcher is still there for result() on
        // the next line.
        watcher->deleteLater();
        answer(socket, request, watcher->result());
    });
    watcher->setFuture(promise->future());
    promise->start();
    // The worker holds its own copy of the request and a share of the promise, but neither this
    // nor the socket, which belongs to the devbackend's thread. It can therefore finish after the
    // devbackend is gone.
    QThreadPool::globalInstance()->start([promise, request, later = std::move(response.later)]() {
        // A std::exception from the work becomes a 500 here, so the future still gets the result
        // that the slot above reads.
        promise->addResult(laterOrFailure(later, request));
        promise->finish();
    });
}

void DevBackend::Impl::answerEndlessly(const QPointer<QTcpSocket> &socket, const HttpResponse &response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // With no Content-Length, the end of the connection is the only end this body has, so the head
    // says that it will close.
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // Kept a few chunks ahead of the client: as fast as it reads, never more in memory here.
    const QByteArray chunk = response.body.isEmpty() ? QByteArray(64 * 1024, '\0') : response.body;
    // Writes until four chunks are waiting, 262144 bytes with the default chunk of 65536, then
    // stops. The socket is checked again before each write, since the client may leave at any
    // point.
    auto refill = [socket, chunk]() {
        while (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size())
            socket->write(chunk);
    };
    // Each time buffered bytes have gone out, the buffer is topped up again. With the socket as
    // context, the connection ends together with it. The direct call below is needed to start the
    // cycle, as nothing of the body has been written yet.
    QObject::connect(socket.data(), &QTcpSocket::bytesWritten, socket.data(), refill);
    refill();
}

// Returns true for a request it has claimed, even when the answer is still to come, and false just
// for an upgrade it refuses, after setting pendingRefusal.
bool DevBackend::Impl::acceptRequest(const QHttpServerRequest &raw, QTcpSocket *socket)
{
    const HttpRequest request = copyRequest(raw);
    logRequest(request);
    // Upgrades are settled first: an accepted one must not get an ordinary HTTP answer, and the
    // faults and delays below do not apply to it.
    if (raw.value("upgrade").toLower() == "websocket") {
        if (request.path != QLatin1String(kRealtimeSocketPath)) {
            pendingRefusal = errors::gateway(404, QStringLiteral("no Route matched with those values"));
            return false;
        }
        if (auto refused = checkKey(request)) {
            pendingRefusal = *refused;
            return false;
        }
        return true; // the server hands the socket to its websocket server
    }

    const QPointer<QTcpSocket> guarded(socket);
    // Control calls bypass faults and delays, so the knobs can still be reached while they make
    // other routes fail or wait.
    const bool controlCall = request.path.startsWith(QLatin1String("/__dev"));
    if (!controlCall) {
        if (const DevKnobs::Fault *fault = knobs.takeFault(request.path)) {
            // Built before the wait, so the fault pointer need not stay valid until the timer
            // fires. The request is not routed at all, so a faulted call changes nothing a handler
            // would have changed.
            const HttpResponse response = DevControl::faultResponse(fault->kind, fault->status);
            const int ms = knobs.delayFor(request.path, request.body);
            // Even a delay of 0 goes through the timer and is answered from the event loop. With q
            // as context the call is dropped if the devbackend goes first, and the guarded pointer
            // covers a socket that is deleted meanwhile.
            QTimer::singleShot(ms, q, [this, guarded, request, response] { respond(guarded, request, response); });
            return true;
        }
        if (const int ms = knobs.delayFor(request.path, request.body); ms > 0) {
            // Routing waits as well, so the handler works on the state as it is after the delay,
            // and its changes do not show any earlier.
            QTimer::singleShot(ms, q, [this, guarded, request] { respond(guarded, request, routeGuarded(request)); });
            return true;
        }
    }
    respond(guarded, request, routeGuarded(request));
    return true;
}

bool DevBackend::Impl::acceptCheckoutRequest(const QHttpServerRequest &raw, QTcpSocket *socket)
{
    HttpRequest request = copyRequest(raw);
    const QPointer<QTcpSocket> guarded(socket);
    if (!toCheckoutPage(request)) {
        answer(guarded, request, errors::gateway(404, QStringLiteral("no Route matched with those values")));
        return true;
    }
    // dispatch() also completes work meant for a worker, on this thread, so the page is ready when
    // answer() gets it. This way in neither writes the request log nor asks the knobs.
    answer(guarded, request, q->dispatch(request));
    return true;
}

void DevBackend::Impl::startCheckoutSite()
{
    const QString host = options.checkoutHost;
    const QString page = QStringLiteral("https://%1%2").arg(host, QLatin1String(CheckoutSite::kPagePath));
    // An empty text means nothing stands in the way, and at the end it decides whether the page
    // counts as served. The first obstacle is the one reported, and none of them makes start()
    // fail.
    QString why;
    QSslCertificate certificate;
    QSslKey key;
    if (options.checkoutPort == 0)
        why = QStringLiteral("the checkout listener is turned off");
    else if (options.checkoutCertificate.isEmpty())
        why = QStringLiteral("no TLS certificate for the checkout host (--checkout-tls-cert, --checkout-tls-key)");
    else if (!readTls(options.checkoutCertificate, options.checkoutKey, &certificate, &key, &why))
        why = QStringLiteral("checkout host: ") + why;
    if (why.isEmpty()) {
        // Browsers may try either loopback address for "localhost"; the page is served on whichever can be taken.
        for (const QHostAddress &address : {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
            auto listener = std::make_unique<HttpListener>();
            listener->onRequest = [this](const QHttpServerRequest &r, QTcpSocket *s) { return acceptCheckoutRequest(r, s); };
            listener->onMissing = [this](const QHttpServerRequest &r, QTcpSocket *s) {
                answer(QPointer<QTcpSocket>(s), copyRequest(r), errors::gateway(404, QStringLiteral("no Route matched with those values")));
            };
            // A listener that did not get the port is destroyed at the end of its round. One
            // address out of the two is enough for the page to count as served.
            if (listenTls(*listener, certificate, key, address, options.checkoutPort) != 0)
                checkoutListeners.push_back(std::move(listener));
        }
        if (checkoutListeners.empty())
            why = QStringLiteral("port %1 is not available").arg(options.checkoutPort);
    }
    const bool served = why.isEmpty();
    if (served) {
        notes << QStringLiteral("NOTE checkout pages: %1ID over TLS on port %2").arg(page).arg(options.checkoutPort)
              << trustNote(certificate, options.checkoutAuthority);
    } else {
        notes << QStringLiteral("NOTE checkout pages are not served at %1ID: %2").arg(page, why)
              << QStringLiteral("NOTE each checkout prints CHECKOUT_COMPLETION_LINK <email> <address>: the same page on this port");
    }
    // Called in both cases, since completion addresses are built from the base URL even when the
    // TLS page is not served.
    CheckoutSite::configure(host, served, baseUrl);
}

DevBackend::DevBackend(DevBackendOptions options, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(this, std::move(options)))
{
    d->outbox.setPrinter([this](const QString &line) { Q_EMIT linePrinted(line); });
    d->state.setChangeListener([this](const State::RowChange &change) { d->realtime.publish(change); });
    d->listener.onRequest = [this](const QHttpServerRequest &r, QTcpSocket *s) { return d->acceptRequest(r, s); };
    d->listener.onMissing = [this](const QHttpServerRequest &r, QTcpSocket *s) {
        d->answer(QPointer<QTcpSocket>(s), copyRequest(r), d->pendingRefusal);
        d->pendingRefusal = errors::gateway(404, QStringLiteral("no Route matched with those values"));
    };
    // Needed for a request missed before any other has put the 404 back.
    d->pendingRefusal = errors::gateway(404, QStringLiteral("no Route matched with those values"));
    // The limit is a callback rather than a number, because it depends on the request and on
    // buckets that are not loaded yet at this point.
    d->gate = new UploadGate([this](const QByteArray &method, const QByteArray &path) { return d->bodyLimit(method, path); },
                             &Impl::bodyRefusal, this);
    // These are copies, so they must follow the assignments above. Both listeners then share
    // acceptRequest() and the one pendingRefusal.
    d->restApiListener.onRequest = d->listener.onRequest;
    d->restApiListener.onMissing = d->listener.onMissing;
    for (HttpListener *listener : {&d->listener, &d->restApiListener})
        connect(listener, &QAbstractHttpServer::newWebSocketConnection, this, [this, listener] {
            // Emptying the queue means that a socket already waiting does not depend on a signal
            // of its own.
            while (listener->hasPendingWebSocketConnections())
                d->realtime.adopt(listener->nextPendingWebSocketConnection());
        });
}

// Defined here, where Impl is complete, because the unique_ptr needs the full type to delete it.
DevBackend::~DevBackend() = default;

QByteArray DevBackend::defaultSeed()
{
    QString ignored;
    // A failed read gives an empty array and drops the reason, which leaves it to the caller to
    // notice.
    return SeedFiles::read(QString::fromLatin1(kSeedResource), &ignored).value_or(QByteArray());
}

bool DevBackend::start(QString *error)
{
    QByteArray seed = defaultSeed();
    if (!d->options.seedPath.isEmpty()) {
        // When a seed path is given but cannot be read, the start fails; the built-in seed does
        // not step in.
        const auto read = SeedFiles::read(d->options.seedPath, error);
        if (!read)
            return false;
        seed = *read;
    }
    d->state.setDemoToday(d->options.demoToday);
    if (!d->state.loadSeed(seed, error))
        return false;
    if (!d->options.dataDir.isEmpty() && !d->state.attachDataDir(d->options.dataDir, error))
        return false;
    // A mismatch just warns, because checkKey() compares the key as text and does not look at its
    // signature. The check comes after loading, when the state has its key and secret.
    if (!Jwt::verify(d->state.anonKey(), d->state.jwtSecret(), d->state.now()).ok())
        qWarning("devbackend: the seed's anon key is not signed with its JWT secret");

    // Either option alone selects TLS, so giving one without the other does not quietly fall back
    // to plain HTTP.
    const bool tls = !d->options.tlsCertificate.isEmpty() || !d->options.tlsKey.isEmpty();
    if (tls) {
        QSslCertificate certificate;
        QSslKey key;
        if (!readTls(d->options.tlsCertificate, d->options.tlsKey, &certificate, &key, error))
            return false;
        d->port = d->listenTls(d->listener, certificate, key, QHostAddress(QHostAddress::LocalHost), d->options.port);
    } else {
        d->port = d->listenPlain(d->listener, d->options.port);
    }
    if (d->port == 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(d->options.port);
        return false;
    }
    d->baseUrl = QStringLiteral("%1://127.0.0.1:%2").arg(tls ? QStringLiteral("https") : QStringLiteral("http")).arg(d->port);
    d->sessions.setIssuer(d->baseUrl + QStringLiteral("/auth/v1"));
    d->auth.setBaseUrl(d->baseUrl);
    d->rest.setBaseUrl(d->baseUrl);
    d->functions.setBaseUrl(d->baseUrl);
    d->makerApi.setBaseUrl(d->baseUrl);
    d->startCheckoutSite();
    // No directory means no REST API listener, which counts as success.
    return d->options.restApiTlsDir.isEmpty() || d->startRestApiListener(error);
}

bool DevBackend::Impl::startRestApiListener(QString *error)
{
    // The same gateway as the main listener (knobs and faults included), so a test can steer the REST API the
    // same way whichever listener the app uses.
    const QDir dir(options.restApiTlsDir);
    QSslCertificate certificate;
    QSslKey key;
    // On failure readTls() has already written its reason, so the directory is appended to it
    // instead of replacing it.
    if (!readTls(dir.filePath(QStringLiteral("server.pem")), dir.filePath(QStringLiteral("server.key")), &certificate,
                 &key, error)) {
        *error += QStringLiteral(" in %1 (scripts/dev-tls makes them)").arg(options.restApiTlsDir);
        return false;
    }
    const quint16 tlsPort =
        listenTls(restApiListener, certificate, key, QHostAddress(QHostAddress::LocalHost), options.restApiTlsPort);
    if (tlsPort == 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(options.restApiTlsPort);
        return false;
    }
    // Ends in the prefix that route() passes to makerApi; the other routes are reachable on this
    // port too, through the shared hooks.
    restApiTlsBaseUrl = QStringLiteral("https://127.0.0.1:%1/maker-api").arg(tlsPort);
    return true;
}

// Empty unless start() has opened the REST API listener.
QString DevBackend::restApiTlsBaseUrl() const
{
    return d->restApiTlsBaseUrl;
}

QStringList DevBackend::startNotes() const
{
    return d->notes;
}

QString DevBackend::baseUrl() const
{
    return d->baseUrl;
}

quint16 DevBackend::port() const
{
    return d->port;
}

// A reference to the live state, so a change made through it is what later requests see.
State &DevBackend::state()
{
    return d->state;
}

Outbox &DevBackend::outbox()
{
    return d->outbox;
}

Realtime &DevBackend::realtime()
{
    return d->realtime;
}

HttpResponse DevBackend::Impl::routeGuarded(const HttpRequest &request)
{
    // The last guard of "never crashes": a handler that meets JSON of a type it did not expect answers 500 like an
    // internal error of the real service, and the devbackend keeps serving.
    try {
        // The try covers the call itself. Work left in response.later runs after this block has
        // ended, which is why laterOrFailure() has a guard of its own.
        return route(request);
    } catch (const std::exception &e) {
        qWarning("devbackend: %s %s failed: %s", request.method.constData(), qPrintable(request.path), e.what());
        return errors::gateway(500, QStringLiteral("An invalid response was received from the upstream server"));
    }
}

// Static and given all it needs, so a worker can run it without touching the devbackend.
HttpResponse DevBackend::Impl::laterOrFailure(const std::function<HttpResponse()> &later, const HttpRequest &request)
{
    try {
        return later();
    } catch (const std::exception &e) {
        qWarning("devbackend: %s %s failed: %s", request.method.constData(), qPrintable(request.path), e.what());
        return errors::gateway(500, QStringLiteral("An invalid response was received from the upstream server"));
    }
}

HttpResponse DevBackend::dispatch(const HttpRequest &request)
{
    // In the process, the answer a worker would make is made here.
    HttpResponse response = d->routeGuarded(request);
    // Blocks the caller until the work is done, so the returned response is the finished one and
    // not a promise of it.
    return response.later ? Impl::laterOrFailure(response.later, request) : response;
}

} // namespace devbackend
