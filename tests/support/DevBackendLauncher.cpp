/*
 * Runs one velmora-devbackend program for a test and talks to it over HTTP. start() picks a local
 * or a brokered process by the broker address, then reads standard output, which drainOutput()
 * cuts into lines; the first line becomes the base address. The helpers that take a path go
 * through send(), which puts that address in front, and on to fetch(), which waits for the reply.
 * stop() clears the address that started() tests, so a later reset() launches the program again.
 * The static readers and the TLS set-up use the same choice between running here and asking the
 * broker.
 */
#include "DevBackendLauncher.h"

#include "SystemRootStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcess>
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

// Empty means no broker. Callers read it anew at each choice between local and brokered, so the
// variable must not change while a launcher is in use.
QString brokerAddress()
{
    return qEnvironmentVariable("VELMORA_DEVBACKEND_BROKER");
}

// One call of the broker, waited for within the bound: its JSON answer, null when it failed.
DevBackendLauncher::Json callBroker(const QByteArray &method, const QString &path, const DevBackendLauncher::Json &body,
                                    int boundMs = 30'000)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(brokerAddress() + path));
    request.setTransferTimeout(boundMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A GET goes out without a body; its null Json would otherwise be dumped as the text "null".
    QNetworkReply *reply = manager.sendCustomRequest(request, method,
                                                     method == "GET" ? QByteArray() : QByteArray::fromStdString(body.dump()));
    // The request's own time-out is meant to come first: with 30,000 ms it applies then, and this
    // wait gives up at 31,000 ms.
    const bool finished = QTest::qWaitFor([reply]() { return reply->isFinished(); }, boundMs + 1000);
    DevBackendLauncher::Json answer;
    if (finished && reply->error() == QNetworkReply::NoError) {
        const QByteArray bytes = reply->readAll();
        // Parsing with exceptions off gives a discarded value for bad text. It is turned into
        // null, so one is_object() check at the caller covers a failed call and an unreadable
        // answer alike.
        answer = DevBackendLauncher::Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        if (answer.is_discarded())
            answer = nullptr;
    }
    if (!finished)
        reply->abort();
    delete reply;
    return answer;
}

} // namespace

// The program itself, or the broker's stand-in for it.
class DevBackendLauncher::Process
{
public:
    // The launcher owns either kind through a pointer to this base, and start() replaces the old
    // one, so destruction has to reach the derived class.
    virtual ~Process() = default;
    /// Starts the program with these arguments; false (and error) when it did not start.
    virtual bool start(const QStringList &arguments, QString &error) = 0;
    [[nodiscard]] virtual bool running() const = 0;
    /// Terminates it and waits for its end.
    virtual void stop() = 0;
    /// Standard output not read yet.
    virtual QByteArray read() = 0;
    /// Waits up to ms for more output; false when none came.
    virtual bool waitForOutput(int ms) = 0;
};

class DevBackendLauncher::LocalProcess : public Process
{
public:
    bool start(const QStringList &arguments, QString &error) override
    {
        m_process.setProgram(binary());
        m_process.setArguments(arguments);
        // Its complaints go straight to the test's own log, where a failing test shows them.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // This covers the launch only. Whether the program serves requests shows later, when
        // DevBackendLauncher::start() gets its first line.
        if (!m_process.waitForStarted(5000)) {
            error = QStringLiteral("cannot start %1").arg(binary());
            return false;
        }
        return true;
    }
    [[nodiscard]] bool running() const override { return m_process.state() == QProcess::Running; }
    void stop() override
    {
        // Stopping twice is normal: a test may call stop() and the launcher's destructor calls it
        // again.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        // A program that ignores the request to end is killed after 5 seconds. The second wait
        // lets it finish before the QProcess goes, so a stop takes about 10 seconds at worst.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QByteArray read() override { return m_process.readAllStandardOutput(); }
    // This reports newly arrived bytes, not ones already buffered, so a caller drains with read()
    // before it waits again.
    bool waitForOutput(int ms) override { return m_process.waitForReadyRead(ms); }

private:
    QProcess m_process;
};

// Stands for a program run by the broker, known here only by its id. Output is fetched by offset:
// m_read is how far the broker's output has been taken, m_unread what read() has not handed on
// yet.
class DevBackendLauncher::BrokeredProcess : public Process
{
public:
    bool start(const QStringList &arguments, QString &error) override
    {
        Json list = Json::array();
        for (const QString &argument : arguments)
            list.push_back(argument.toStdString());
        const Json answer = callBroker("POST", QStringLiteral("/start"), Json{{"arguments", list}});
        // A failed call answers null, which leaves the id empty and so counts as not started.
        m_id = answer.is_object() ? QString::fromStdString(answer.value("id", std::string())) : QString();
        m_read = 0;
        m_running = !m_id.isEmpty();
        if (!m_running)
            error = QStringLiteral("the devbackend broker at %1 started nothing").arg(brokerAddress());
        return m_running;
    }
    // The state as the last answer gave it, not a fresh question to the broker; waitForOutput() is
    // what updates it.
    [[nodiscard]] bool running() const override { return m_running; }
    void stop() override
    {
        if (!m_running)
            return;
        callBroker("POST", QStringLiteral("/stop"), Json{{"id", m_id.toStdString()}});
        m_running = false;
    }
    // Hands the buffer over and leaves it empty, so no byte is delivered twice.
    QByteArray read() override { return std::exchange(m_unread, {}); }
    bool waitForOutput(int ms) override
    {
        if (!m_unread.isEmpty())
            return true;
        if (!m_running)
            return false;
        // The broker may hold this request for the whole wait, so the HTTP bound is 10 seconds
        // longer: ms = 5000 asks for wait=5000 under a time-out of 15,000 ms.
        const Json answer = callBroker(
            "GET", QStringLiteral("/output?id=%1&from=%2&wait=%3").arg(m_id).arg(m_read).arg(qMax(1, ms)), nullptr, ms + 10'000);
        if (!answer.is_object())
            return false;
        m_unread += QByteArray::fromStdString(answer.value("output", std::string()));
        // The offset moves by the count the broker reports, not by the length of the decoded text.
        // After from=0 and "bytes" 40, the next request asks from=40.
        m_read += answer.value("bytes", qint64(0));
        m_running = answer.value("running", false);
        // Judged by the bytes and not by m_running, so the last output of a program that has just
        // ended is still reported.
        return !m_unread.isEmpty();
    }

private:
    QString m_id;
    qint64 m_read = 0;
    QByteArray m_unread;
    bool m_running = false;
};

DevBackendLauncher::Json DevBackendLauncher::Reply::json() const
{
    // A body that is empty or not JSON gives null instead of an exception. Calling value() on that
    // null would throw, so callers check the status or the type first.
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

// Also run again by reset(), so the leftovers of the earlier run must go first: an old entry in
// m_lines would end the wait below at once and be taken for the new base address.
void DevBackendLauncher::start()
{
    m_baseUrl.clear();
    m_error.clear();
    m_lines.clear();
    m_partial.clear();
    if (brokerAddress().isEmpty())
        m_process = std::make_unique<LocalProcess>();
    else
        m_process = std::make_unique<BrokeredProcess>();
    // The broker adds "--port 0" itself.
    QStringList arguments;
    // Port 0 lets the system choose a free port, which is why the address has to be read back from
    // the output.
    if (brokerAddress().isEmpty())
        arguments << QStringLiteral("--port") << QStringLiteral("0");
    // The demo data dated as it is written, so tests read the dates and names they name.
    if (!m_arguments.contains(QStringLiteral("--demo-today")))
        arguments << QStringLiteral("--demo-today") << QString::fromLatin1(kSeedDay);
    if (!m_process->start(arguments + m_arguments, m_error))
        return;
    QDeadlineTimer deadline(10000);
    // Output may arrive in pieces, so a successful wait need not mean a full line; the loop goes
    // on until drainOutput() has cut one, the wait fails or 10 seconds have passed.
    while (m_lines.isEmpty() && !deadline.hasExpired()) {
        if (!m_process->waitForOutput(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        drainOutput();
    }
    if (m_lines.isEmpty()) {
        m_error = QStringLiteral("%1 printed no base address (its errors are in the log above)").arg(binary());
        return;
    }
    // Taken out of the list, so waitForLine() sees only what was printed after the address.
    m_baseUrl = m_lines.takeFirst();
    m_restApiTlsBaseUrl.clear();
    if (m_arguments.contains(QStringLiteral("--rest-api-tls"))) {
        const QString prefix = QStringLiteral("REST_API_BASE ");
        // mid() cuts off the 14 characters of the prefix. If no such line comes, the text stays
        // empty and m_error is set, yet started() remains true because the base address is known.
        m_restApiTlsBaseUrl = waitForLine(prefix).mid(prefix.size());
        if (m_restApiTlsBaseUrl.isEmpty())
            m_error = QStringLiteral("%1 printed no REST API https address").arg(binary());
    }
}

bool DevBackendLauncher::makeDevTls(const QString &folder)
{
    if (!brokerAddress().isEmpty()) {
        // The CA is put into the root store only after the broker reports the set as made, since
        // ca.pem has to exist by then.
        const Json answer = callBroker("POST", QStringLiteral("/dev-tls"), Json{{"folder", folder.toStdString()}}, 120'000);
        return answer.is_object() && answer.value("made", false) &&
               system_root_store::trust(QDir(folder).filePath(QStringLiteral("ca.pem")));
    }
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/scripts/dev-tls"), {folder});
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

bool DevBackendLauncher::devCaTrustedBySystem()
{
#ifdef Q_OS_WIN
    // Matches makeDevTls(), where only the brokered branch adds the CA to the root store.
    return !brokerAddress().isEmpty();
#else
    return false;
#endif
}

namespace {

// The standard output of a reader of the test's files given these arguments: `command` run here, or the broker's
// reader called `tool`, which runs the same command.
QByteArray readerOutput(const QString &tool, QStringList command, const QStringList &arguments)
{
    if (!brokerAddress().isEmpty()) {
        DevBackendLauncher::Json list = DevBackendLauncher::Json::array();
        for (const QString &argument : arguments)
            list.push_back(argument.toStdString());
        const DevBackendLauncher::Json answer = callBroker(
            "POST", QStringLiteral("/reader"), DevBackendLauncher::Json{{"tool", tool.toStdString()}, {"arguments", list}},
            60'000);
        if (!answer.is_object() || answer.value("exit", -1) != 0)
            return {};
        // The output travels as Base64 because a JSON string cannot carry arbitrary bytes. A
        // missing "exit" above counts as -1, a failure.
        return QByteArray::fromBase64(QByteArray::fromStdString(answer.value("output", std::string())));
    }
    QProcess process;
    // What remains of the command goes before the arguments: for docx-xml, python3 gets "-c", the
    // script and then the path, which the script reads as sys.argv[1].
    const QString program = command.takeFirst();
    process.start(program, command + arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// Kept in step with the broker's own docx-xml reader.
constexpr char kDocxXml[] = "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
                            "sys.stdout.buffer.write(z.read('word/document.xml'))";

} // namespace

QByteArray DevBackendLauncher::runPdfTool(const QString &tool, const QStringList &arguments)
{
    return readerOutput(tool, {tool}, arguments);
}

QByteArray DevBackendLauncher::docxDocumentXml(const QString &path)
{
    // The script's assertion makes Python exit with an error on a damaged archive, which
    // readerOutput() turns into an empty result.
    return readerOutput(QStringLiteral("docx-xml"),
                        {QStringLiteral("python3"), QStringLiteral("-c"), QString::fromLatin1(kDocxXml)}, {path});
}

// The process object is kept, so reset() can see that it no longer runs. Lines printed before the
// stop stay readable until start() clears them.
void DevBackendLauncher::stop()
{
    m_baseUrl.clear();
    m_restApiTlsBaseUrl.clear();
    if (m_process)
        m_process->stop();
}

bool DevBackendLauncher::reset()
{
    // A program that runs but never gave an address is also replaced; stop() ends it before a new
    // one starts.
    if (!m_process || !m_process->running() || !started()) {
        stop();
        start();
        return started();
    }
    const Reply answer = control(QStringLiteral("/reset"));
    // Drained after the reset's answer, so lines of the previous test function that have arrived
    // by then are dropped and not found by a later waitForLine().
    drainOutput();
    m_lines.clear();
    return answer.status == 200 && answer.json().value("reset", false);
}

// Reads the seed files from disk at each call, and send() calls it for each request that carries
// the key. A seed without the key gives an empty string.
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
    // Borrows Reply::json() for its lenient parsing. A file that is missing, unreadable or no
    // object counts as an empty object, so the merge goes on.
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
        // Tables go to seed["tables"], buckets to seed["storage"]["buckets"]; missing levels are
        // created. The reference points into seed, so nothing may add members to its parents while
        // the inner loop uses it.
        Json &into = QLatin1String(folder) == QLatin1String("tables") ? seed[key] : seed["storage"][key];
        // The file name without ".json" is the key: tables/notes.json fills
        // seed["tables"]["notes"] and replaces an entry of that name from seed.json.
        for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            into[info.completeBaseName().toStdString()] = readObject(info.filePath());
    }
    return seed;
}

void DevBackendLauncher::drainOutput()
{
    if (m_process)
        m_partial += m_process->read();
    qsizetype newline;
    // Only whole lines are decoded: "ab\ncd" yields "ab" and keeps "cd" until its newline comes.
    // That also keeps a UTF-8 character split between two reads intact.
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
                // Drops the match and all before it: with lines A, B, C and a match on B, i is 1,
                // two go and C stays. Without a match nothing is dropped, so another prefix can
                // still be found.
                m_lines.remove(0, i + 1);
                return line;
            }
        }
        // Checked after the search, so lines that have already arrived are found even when the
        // bound is zero.
        if (deadline.hasExpired() || !m_process || !m_process->waitForOutput(int(qMax<qint64>(1, deadline.remainingTime()))))
            return {};
    }
}

DevBackendLauncher::Reply DevBackendLauncher::fetch(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                                    const Headers &headers, std::chrono::milliseconds bound,
                                                    bool followRedirects) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Qt 6 follows redirects by default, which would hide the Location header that redirectOf()
    // reads.
    if (!followRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(msOf(bound));
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Set after the JSON content type, so a caller's own Content-Type replaces it.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    // The transfer time-out ends the reply first; the extra second only guards against a reply that never ends.
    Reply result;
    result.finished = QTest::qWaitFor([reply]() { return reply->isFinished(); }, msOf(bound) + 1000);
    if (!result.finished)
        reply->abort();
    // Without an HTTP answer the attribute is empty and the status becomes 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.error = reply->error();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        result.headers.insert(name.toLower(), value);
    // An aborted reply is closed and cannot be read; its body stays empty.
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
    // Put first because fetch() sets headers in order and a later one of the same name replaces
    // it, so a caller's own apikey wins.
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
    // The outbox is the one path read with GET, and a body given for it is ignored. Control calls
    // authenticate with the JWT secret in place of the API key.
    const bool read = path == QLatin1String("/outbox");
    return send(read ? "GET" : "POST", QStringLiteral("/__dev") + path,
                read ? QByteArray() : QByteArray::fromStdString(body.dump()), {{"x-devbackend-secret", jwtSecret()}},
                false);
}

DevBackendLauncher::Json DevBackendLauncher::controlJson(const QString &path, const Json &body) const
{
    const Reply reply = control(path, body);
    // Qt reports HTTP error statuses as reply errors too, so a refused call gives null here even
    // if its body was JSON; control() keeps that body.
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
