#include "DevBackendLauncher.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QTest>

namespace {

QString binary()
{
    return qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-devbackend");
}

int msOf(std::chrono::milliseconds bound)
{
    return int(bound.count());
}

} // namespace

DevBackendLauncher::Json DevBackendLauncher::Reply::json() const
{
    Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    return parsed.is_discarded() ? Json() : parsed;
}

DevBackendLauncher::DevBackendLauncher(const QStringList &arguments) : m_arguments(arguments)
{
    start();
}

DevBackendLauncher::~DevBackendLauncher()
{
    stop();
}

void DevBackendLauncher::start()
{
    m_baseUrl.clear();
    m_error.clear();
    m_lines.clear();
    m_partial.clear();
    m_process.setProgram(binary());
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
    // The demo data dated as it is written, so tests read the dates and names they name.
    if (!m_arguments.contains(QStringLiteral("--demo-today")))
        arguments << QStringLiteral("--demo-today") << QString::fromLatin1(kSeedDay);
    m_process.setArguments(arguments + m_arguments);
    // Its complaints go straight to the test's own log, where a failing test shows them.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start %1").arg(binary());
        return;
    }
    QDeadlineTimer deadline(10000);
    while (m_lines.isEmpty() && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        drainOutput();
    }
    if (m_lines.isEmpty()) {
        m_error = QStringLiteral("%1 printed no base address (its errors are in the log above)").arg(binary());
        return;
    }
    m_baseUrl = m_lines.takeFirst();
    m_restApiTlsBaseUrl.clear();
    if (m_arguments.contains(QStringLiteral("--rest-api-tls"))) {
        const QString prefix = QStringLiteral("REST_API_BASE ");
        m_restApiTlsBaseUrl = waitForLine(prefix).mid(prefix.size());
        if (m_restApiTlsBaseUrl.isEmpty())
            m_error = QStringLiteral("%1 printed no REST API https address").arg(binary());
    }
}

bool DevBackendLauncher::makeDevTls(const QString &folder)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/scripts/dev-tls"), {folder});
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

void DevBackendLauncher::stop()
{
    m_baseUrl.clear();
    m_restApiTlsBaseUrl.clear();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool DevBackendLauncher::reset()
{
    if (m_process.state() != QProcess::Running || !started()) {
        stop();
        start();
        return started();
    }
    const Reply answer = control(QStringLiteral("/reset"));
    drainOutput();
    m_lines.clear();
    return answer.status == 200 && answer.json().value("reset", false);
}

QString DevBackendLauncher::anonKey()
{
    const Json seed = defaultSeed();
    return QString::fromStdString(seed.value("keys", Json::object()).value("anon_key", std::string()));
}

QByteArray DevBackendLauncher::jwtSecret()
{
    const Json seed = defaultSeed();
    return QByteArray::fromStdString(seed.value("keys", Json::object()).value("jwt_secret", std::string()));
}

DevBackendLauncher::Json DevBackendLauncher::defaultSeed()
{
    // The seed as the program merges it: seed.json, then one file per table and per storage bucket.
    const QDir seedDir(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/devbackend/seed"));
    auto readObject = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Json::object();
        Reply holder;
        holder.body = file.readAll();
        const Json value = holder.json();
        return value.is_object() ? value : Json::object();
    };
    Json seed = readObject(seedDir.filePath(QStringLiteral("seed.json")));
    for (const auto &[folder, key] : {std::pair{"tables", "tables"}, std::pair{"buckets", "buckets"}}) {
        const QDir dir(seedDir.filePath(QLatin1String(folder)));
        Json &into = QLatin1String(folder) == QLatin1String("tables") ? seed[key] : seed["storage"][key];
        for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            into[info.completeBaseName().toStdString()] = readObject(info.filePath());
    }
    return seed;
}

void DevBackendLauncher::drainOutput()
{
    m_partial += m_process.readAllStandardOutput();
    qsizetype newline;
    while ((newline = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(newline)).trimmed();
        m_partial.remove(0, newline + 1);
    }
}

QString DevBackendLauncher::waitForLine(const QString &prefix, std::chrono::milliseconds bound)
{
    QDeadlineTimer deadline(bound.count());
    for (;;) {
        drainOutput();
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].startsWith(prefix)) {
                const QString line = m_lines[i];
                m_lines.remove(0, i + 1);
                return line;
            }
        }
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return {};
    }
}

DevBackendLauncher::Reply DevBackendLauncher::fetch(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                                    const Headers &headers, std::chrono::milliseconds bound,
                                                    bool followRedirects) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    if (!followRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(msOf(bound));
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    // The transfer time-out ends the reply first; the extra second only guards against a reply that never ends.
    Reply result;
    result.finished = QTest::qWaitFor([reply]() { return reply->isFinished(); }, msOf(bound) + 1000);
    if (!result.finished)
        reply->abort();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        result.headers.insert(name.toLower(), value);
    if (reply->isOpen())
        result.body = reply->readAll();
    delete reply;
    return result;
}

DevBackendLauncher::Reply DevBackendLauncher::send(const QByteArray &method, const QString &path,
                                                   const QByteArray &body, const Headers &headers, bool withApiKey,
                                                   std::chrono::milliseconds bound) const
{
    Headers all = headers;
    if (withApiKey)
        all.prepend({"apikey", anonKey().toUtf8()});
    return fetch(method, QUrl(m_baseUrl + path), body, all, bound, false);
}

DevBackendLauncher::Reply DevBackendLauncher::sendJson(const QByteArray &method, const QString &path, const Json &body,
                                                       const Headers &headers) const
{
    return send(method, path, QByteArray::fromStdString(body.dump()), headers);
}

DevBackendLauncher::Reply DevBackendLauncher::control(const QString &path, const Json &body) const
{
    const bool read = path == QLatin1String("/outbox");
    return send(read ? "GET" : "POST", QStringLiteral("/__dev") + path,
                read ? QByteArray() : QByteArray::fromStdString(body.dump()), {{"x-devbackend-secret", jwtSecret()}},
                false);
}

DevBackendLauncher::Json DevBackendLauncher::controlJson(const QString &path, const Json &body) const
{
    const Reply reply = control(path, body);
    return reply.error == QNetworkReply::NoError ? reply.json() : Json();
}

DevBackendLauncher::Json DevBackendLauncher::outbox() const
{
    return control(QStringLiteral("/outbox")).json();
}

DevBackendLauncher::Json DevBackendLauncher::signIn(const QString &email, const QString &password) const
{
    const Reply reply = sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                 Json{{"email", email.toStdString()}, {"password", password.toStdString()}});
    return reply.status == 200 ? reply.json() : Json();
}

QString DevBackendLauncher::redirectOf(const QUrl &url) const
{
    return QString::fromUtf8(fetch("GET", url, {}, {}, std::chrono::seconds(10), false).header("location"));
}

QByteArray DevBackendLauncher::get(const QUrl &url) const
{
    return fetch("GET", url, {}, {}, std::chrono::seconds(10), true).body;
}
