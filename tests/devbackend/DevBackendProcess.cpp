/*
 * Starts velmora-devbackend as a child process, learns its address from the first line it prints,
 * and turns HTTP calls to it into blocking ones. The constructor leaves either a base URL or an
 * error text, and the request methods build on that URL. Output passes through one path:
 * drainOutput() cuts it into lines, the constructor takes the first, and waitForLine() consumes
 * later ones. The sign-in, JSON and control calls all end in send(), which runs a local event loop
 * until the reply finishes.
 */
#include "DevBackendProcess.h"

#include "server/DevBackend.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// With VELMORA_BIN_DIR unset this yields "/velmora-devbackend", and the constructor's start error
// then shows that path.
QString binary()
{
    return qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-devbackend");
}

} // namespace

DevBackendProcess::DevBackendProcess(const QStringList &arguments)
{
    m_process.setProgram(binary());
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start %1").arg(binary());
        return;
    }
    // One deadline spans all reads, because the address line may arrive in pieces. A false
    // waitForReadyRead() means timeout or exit, and the empty m_lines then leads to the stderr
    // message.
    QDeadlineTimer deadline(10000);
    while (m_lines.isEmpty() && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        drainOutput();
    }
    if (m_lines.isEmpty()) {
        m_error = QStringLiteral("no base address; stderr: ") + QString::fromUtf8(m_process.readAllStandardError());
        return;
    }
    // Taking the line out keeps the address away from waitForLine(), and a non-empty m_baseUrl is
    // what started() tests.
    m_baseUrl = m_lines.takeFirst();
}

DevBackendProcess::~DevBackendProcess()
{
    stop();
}

void DevBackendProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks first and kills after five seconds, so a hanging program cannot block the test run for
    // good.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString DevBackendProcess::anonKey()
{
    return devbackend::textAt(defaultSeed()["keys"], "anon_key");
}

QByteArray DevBackendProcess::jwtSecret()
{
    return devbackend::textAt(defaultSeed()["keys"], "jwt_secret").toUtf8();
}

DevBackendProcess::Json DevBackendProcess::defaultSeed()
{
    // The seed as the program merges it from its files, so a test's own seed starts from every table.
    return devbackend::parseJson(devbackend::DevBackend::defaultSeed()).value_or(Json::object());
}

void DevBackendProcess::drainOutput()
{
    // Bytes stay in m_partial until their newline arrives, so a UTF-8 character split between two
    // reads is decoded whole. With "ab\ncd" buffered, "ab" becomes a line and "cd" waits.
    m_partial += m_process.readAllStandardOutput();
    qsizetype newline;
    while ((newline = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(newline)).trimmed();
        m_partial.remove(0, newline + 1);
    }
}

QString DevBackendProcess::waitForLine(const QString &prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        drainOutput();
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].startsWith(prefix)) {
                const QString line = m_lines[i];
                // Drops the match and everything before it, so a match at index 2 removes three
                // lines and a later call cannot return them again.
                m_lines.remove(0, i + 1);
                return line;
            }
        }
        // The lower bound of 1 covers a deadline that runs out between the two calls.
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return {};
    }
}

DevBackendProcess::Reply DevBackendProcess::send(const QByteArray &method, const QString &path, const QByteArray &body,
                                                 const Headers &headers, bool withApiKey, int timeoutMs) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_baseUrl + path));
    // Redirects are handed back unfollowed, so tests can inspect the status and the Location
    // header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    if (withApiKey)
        request.setRawHeader("apikey", anonKey().toUtf8());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Set after the defaults, so a caller's header replaces a default of the same name.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Reply result;
    // Without an HTTP answer, as after a transfer timeout, the attribute is invalid and status
    // becomes 0; error then tells why.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        result.headers.insert(name.toLower(), value);
    if (reply->isOpen())
        result.body = reply->readAll();
    reply->deleteLater();
    return result;
}

DevBackendProcess::Reply DevBackendProcess::sendJson(const QByteArray &method, const QString &path, const Json &body,
                                                     const Headers &headers) const
{
    return send(method, path, devbackend::dumpJson(body), headers);
}

DevBackendProcess::Reply DevBackendProcess::control(const QString &path, const Json &body) const
{
    // "/outbox" is read with GET and no body, while other paths are posted. The secret header
    // stands in for the API key, which is left out.
    return send(path == QLatin1String("/outbox") ? "GET" : "POST", QStringLiteral("/__dev") + path,
                path == QLatin1String("/outbox") ? QByteArray() : devbackend::dumpJson(body),
                {{"x-devbackend-secret", jwtSecret()}}, false);
}

DevBackendProcess::Json DevBackendProcess::signIn(const QString &email, const QString &password) const
{
    const Reply reply = sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                 Json{{"email", email.toStdString()}, {"password", password.toStdString()}});
    return reply.status == 200 ? reply.json() : Json();
}
