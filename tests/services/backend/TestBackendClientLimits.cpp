// The client against a hostile or broken server: answers nested too deep to copy, bodies without end, redirects
// that would carry the user's token elsewhere, uploads on a line that stalls. Each case is the smallest server
// that shows the fault.
#include "FakeHttpServer.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "TestTokens.h"
#include "core/Clock.h"
#include "core/async/OffThread.h"
#include "services/backend/BackendClient.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Kind = BackendError::Kind;
using Response = FakeHttpServer::Response;

namespace {

const QString kAnon = u"anon-key"_s;

QByteArray nested(int depth, const QByteArray &inner = "1")
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// A body that ends only when the connection closes: no length announced, so only the client's own count can stop it.
Response closeDelimited(const QByteArray &contentType, const QByteArray &body)
{
    Response r;
    r.raw = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nConnection: close\r\n\r\n" + body;
    return r;
}

Response redirectTo(const QString &location)
{
    Response r;
    r.raw = "HTTP/1.1 302 Found\r\nLocation: " + location.toUtf8() + "\r\nContent-Length: 0\r\n\r\n";
    return r;
}

// A sign-in answer padded with white space up to about `size` bytes: valid JSON, just too large to take.
QByteArray paddedTokenAnswer(qint64 nowSeconds, qsizetype size)
{
    QByteArray answer = test_tokens::tokenAnswer(nowSeconds, u"r-0"_s);
    answer.insert(1, QByteArray(size, ' '));
    return answer;
}

using Call = std::function<QCoro::Task<>(BackendClient &)>;

// An answer without end, or one that declares 2 GB and then sends without end.
Response endlessAnswer(bool declaresTwoGigabytes)
{
    Response r;
    r.action = FakeHttpServer::Action::Endless;
    r.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
            + QByteArray(declaresTwoGigabytes ? "Content-Length: 2147483648\r\n" : "Connection: close\r\n") + "\r\n";
    return r;
}

QCoro::Task<> signInCall(BackendClient &client)
{
    (void)co_await client.signInWithPassword(QString::fromLatin1("minji@velmora.test"), QString::fromLatin1("pw"));
}
QCoro::Task<> refreshCall(BackendClient &client)
{
    (void)co_await client.refreshSession(QString::fromLatin1("r-saved"));
}
QCoro::Task<> rpcCall(BackendClient &client)
{
    (void)co_await client.rpc(QString::fromLatin1("get_notes"));
}
QCoro::Task<> selectCall(BackendClient &client)
{
    (void)co_await client.select(TableQuery(QString::fromLatin1("notes")));
}
QCoro::Task<> functionCall(BackendClient &client)
{
    (void)co_await client.invokeFunction(QString::fromLatin1("cloud-recording-upload"));
}
QCoro::Task<> recoverCall(BackendClient &client)
{
    // Expired, so the saved session is renewed first: the renewal's answer is the hostile one.
    const QString saved = QString::fromLatin1(R"({"access_token":"a","token_type":"bearer","expires_in":3600,"expires_at":1,"refresh_token":"r-saved","user":{"id":"user-1"}})");
    (void)co_await client.recoverSession(saved);
}

} // namespace

using Transfer = std::function<QCoro::Task<>(BackendClient &, QString folder)>;

QCoro::Task<> outsideFetch(BackendClient &client, QString)
{
    TransferOptions options;
    options.maxBytes = 10 << 20;  // a picture's
    (void)co_await client.fetch(QUrl(client.baseUrl() + QStringLiteral("/cdn/picture.png")), options);
}
QCoro::Task<> fetchIntoFile(BackendClient &client, QString folder)
{
    TransferOptions options;
    options.maxBytes = 8 << 20;
    co_await client.fetchToFile(QUrl(client.baseUrl() + QStringLiteral("/cdn/audio.m4a")),
                                folder + QStringLiteral("/audio.m4a"), options);
}
QCoro::Task<> objectIntoFile(BackendClient &client, QString folder)
{
    TransferOptions options;
    options.maxBytes = 8 << 20;
    co_await client.downloadObjectToFile(QStringLiteral("recordings"), QStringLiteral("u1/a.m4a"),
                                         folder + QStringLiteral("/object.m4a"), options);
}
QCoro::Task<> procedure(BackendClient &client, QString)
{
    (void)co_await client.rpc(QStringLiteral("get_notes"));
}

Q_DECLARE_METATYPE(Transfer)
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(FakeHttpServer::Response)

class TestBackendClientLimits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void answerShapesAndSizes_data();
    void answerShapesAndSizes();
    void redirects_data();
    void redirects();
    void downloadToFile_data();
    void downloadToFile();
    void aFileThatCannotBeWrittenFailsTheDownload();
    void uploadIsLimitedByItsProgress();
    void hostileAnswersEndAtTheirLimit_data();
    void hostileAnswersEndAtTheirLimit();
    void tableReadKeepsItsLimit();

private:
    [[nodiscard]] qint64 nowSeconds() const { return m_clock.nowMs() / 1000; }

    ManualClock m_clock;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<FakeHttpServer> m_elsewhere;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<BackendClient> m_client;
};

void TestBackendClientLimits::init()
{
    Clock::setInstance(&m_clock);
    m_server = std::make_unique<FakeHttpServer>([](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, "[]"); });
    m_elsewhere = std::make_unique<FakeHttpServer>(
        [](const FakeHttpServer::Request &) { return Response{FakeHttpServer::Action::Answer, 200, "image/png", "elsewhere", {}}; });
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<BackendClient>(m_server->baseUrl(), kAnon, m_network.get());
}

void TestBackendClientLimits::cleanup()
{
    m_client.reset();
    m_network.reset();
    m_server.reset();
    m_elsewhere.reset();
    Clock::setInstance(nullptr);
}

// Too deep is refused before anything copies it (a sign-in answer 60,000 deep used to overflow the stack in the
// copy of the token answer); too large ends the request, announced or not; what the app's largest answers
// need still passes.
void TestBackendClientLimits::answerShapesAndSizes_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<Response>("answer");
    QTest::addColumn<bool>("accepted");

    const QByteArray deep = nested(60'000);
    QTest::newRow("deep sign-in answer") << Call(signInCall) << FakeHttpServer::json(200, deep) << false;
    QTest::newRow("deep renewal answer") << Call(refreshCall) << FakeHttpServer::json(200, deep) << false;
    QTest::newRow("deep renewal of a saved session") << Call(recoverCall) << FakeHttpServer::json(200, deep) << false;
    QTest::newRow("deep procedure answer") << Call(rpcCall) << FakeHttpServer::json(200, deep) << false;
    QTest::newRow("deep table rows") << Call(selectCall) << FakeHttpServer::json(200, "[" + nested(300) + "]") << false;
    QTest::newRow("deep function answer") << Call(functionCall) << FakeHttpServer::json(200, nested(257)) << false;
    QTest::newRow("deep error body") << Call(rpcCall) << FakeHttpServer::json(400, nested(60'000, R"({"message":"x"})"))
                                     << false;
    QTest::newRow("nesting well inside the limit") << Call(rpcCall) << FakeHttpServer::json(200, nested(200)) << true;
    QTest::newRow("brackets inside strings are text")
        << Call(rpcCall) << FakeHttpServer::json(200, R"({"note":")" + QByteArray(5000, '[') + R"(\""})") << true;

    QTest::newRow("sign-in answer past the small limit, announced")
        << Call(signInCall) << FakeHttpServer::json(200, paddedTokenAnswer(1'767'225'600, 5 << 20)) << false;
    QTest::newRow("sign-in answer past the small limit, without a length")
        << Call(signInCall) << closeDelimited("application/json", paddedTokenAnswer(1'767'225'600, 5 << 20)) << false;
    QTest::newRow("a note list of tens of MB still fits")
        << Call(rpcCall) << FakeHttpServer::json(200, '"' + QByteArray(40 << 20, 'a') + '"') << true;
    QTest::newRow("a procedure answer past the data limit")
        << Call(rpcCall) << closeDelimited("application/json", '"' + QByteArray(100 << 20, 'a') + '"') << false;
}

void TestBackendClientLimits::answerShapesAndSizes()
{
    QFETCH(Call, call);
    QFETCH(Response, answer);
    QFETCH(bool, accepted);
    m_server->setHandler([answer](const FakeHttpServer::Request &) { return answer; });
    auto task = startTask(call(*m_client));
    QVERIFY2(finishTask(task, 60s), task->describe().constData());
    if (accepted) {
        QVERIFY2(task->value, task->describe().constData());
        return;
    }
    const auto error = task->errorAs<BackendError>();
    QVERIFY2(error, task->describe().constData());
    if (answer.status == 400)
        QCOMPARE(error->status(), 400); // still the backend's refusal, only without its unreadable body
    else
        QCOMPARE(error->kind(), Kind::Malformed);
}

// A request with the project's key or the user's token follows a redirect only within its own origin; an
// outside fetch carries neither and follows a CDN's redirect as a browser would.
void TestBackendClientLimits::redirects_data()
{
    QTest::addColumn<bool>("outsideFetch");
    QTest::addColumn<bool>("toAnotherOrigin");
    QTest::addColumn<bool>("followed");

    QTest::newRow("signed-in call to another host is not followed") << false << true << false;
    QTest::newRow("signed-in call within the origin is followed") << false << false << true;
    QTest::newRow("outside fetch to another host is followed") << true << true << true;
}

void TestBackendClientLimits::redirects()
{
    QFETCH(bool, outsideFetch);
    QFETCH(bool, toAnotherOrigin);
    QFETCH(bool, followed);

    m_server->setHandler([this, toAnotherOrigin](const FakeHttpServer::Request &request) {
        if (request.target == "/auth/v1/token?grant_type=password")
            return FakeHttpServer::json(200, test_tokens::tokenAnswer(nowSeconds(), u"r-0"_s));
        if (request.path() == "/moved")
            return Response{FakeHttpServer::Action::Answer, 200, "image/png", "moved", {}};
        return redirectTo(toAnotherOrigin ? m_elsewhere->baseUrl() + u"/moved"_s : m_server->baseUrl() + u"/moved"_s);
    });
    AWAIT(signedIn, m_client->signInWithPassword(u"minji@velmora.test"_s, u"pw"_s));
    Q_UNUSED(signedIn);

    std::shared_ptr<TaskOutcome<QByteArray>> task;
    if (outsideFetch) {
        task = startTask([](BackendClient *client, QUrl url) -> QCoro::Task<QByteArray> {
            const BackendTransport::Reply reply = co_await client->fetch(url);
            co_return reply.body;
        }(m_client.get(), QUrl(m_server->baseUrl() + u"/avatar.png"_s)));
    } else {
        task = startTask(m_client->downloadObject(u"avatars"_s, u"user-1/a.png"_s));
    }
    QVERIFY2(finishTask(task), task->describe().constData());
    if (followed) {
        QVERIFY2(task->value, task->describe().constData());
        QCOMPARE(*task->value, toAnotherOrigin ? QByteArray("elsewhere") : QByteArray("moved"));
    } else {
        const auto error = task->errorAs<BackendError>();
        QVERIFY2(error, task->describe().constData());
        QCOMPARE(error->kind(), Kind::Network);
    }
    for (const FakeHttpServer::Request &request : m_elsewhere->requests()) {
        QVERIFY2(!request.headers.contains("authorization"), request.headers.value("authorization").constData());
        QVERIFY(!request.headers.contains("apikey"));
    }
}

// Downloads to a file stream there, on the pool, and appear only complete: a refusal or an answer past the limit
// leaves no file and nothing beside it, and a file that stood under the name stays until the new one replaces it.
void TestBackendClientLimits::downloadToFile_data()
{
    QTest::addColumn<Response>("answer");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("stored");

    const QByteArray audio = [] {
        QByteArray bytes(3 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 / 3); // pieces put out of order or twice would not read back
        return bytes;
    }();
    QTest::newRow("whole file stored") << Response{FakeHttpServer::Action::Answer, 200, "audio/mp4", audio, {}} << qint64(0)
                                       << true;
    QTest::newRow("whole file stored, without a length") << closeDelimited("audio/mp4", audio) << qint64(0) << true;
    QTest::newRow("an empty body makes an empty file")
        << Response{FakeHttpServer::Action::Answer, 200, "audio/mp4", {}, {}} << qint64(0) << true;
    QTest::newRow("refusal leaves no file")
        << FakeHttpServer::json(403, R"({"statusCode":"403","error":"Unauthorized","message":"no"})") << qint64(0) << false;
    QTest::newRow("past its own limit, announced")
        << Response{FakeHttpServer::Action::Answer, 200, "audio/mp4", audio, {}} << qint64(1 << 20) << false;
    QTest::newRow("past its own limit, without a length") << closeDelimited("audio/mp4", audio) << qint64(1 << 20) << false;
}

void TestBackendClientLimits::downloadToFile()
{
    QFETCH(Response, answer);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, stored);
    m_server->setHandler([answer](const FakeHttpServer::Request &) { return answer; });
    QTemporaryDir dir;
    const QString path = dir.filePath(u"rec-1.m4a"_s);
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier download");
    }
    TransferOptions options;
    if (maxBytes)
        options.maxBytes = maxBytes;
    qint64 lastDone = 0;
    options.onProgress = [&lastDone](qint64 done, qint64) { lastDone = done; };
    QList<QThread *> writers;
    async::setJobWatcher([&writers](const char *name, QThread *thread) {
        if (qstrcmp(name, "download piece") == 0)
            writers << thread;
    });
    auto task = startTask(m_client->downloadObjectToFile(u"recordings"_s, u"user-1/rec-1.m4a"_s, path, options));
    const bool finished = finishTask(task);
    async::setJobWatcher({});
    QVERIFY2(finished, task->describe().constData());
    QCOMPARE(bool(task->value), stored);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray sent = answer.raw.isEmpty() ? answer.body : answer.raw.mid(answer.raw.indexOf("\r\n\r\n") + 4);
    QCOMPARE(file.readAll(), stored ? sent : QByteArray("an earlier download"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"rec-1.m4a"_s});
    QVERIFY(!writers.contains(QThread::currentThread()));
    if (stored) {
        QCOMPARE(lastDone, sent.size());
        QCOMPARE(writers.isEmpty(), sent.isEmpty());
    } else if (answer.status == 200) {
        QCOMPARE(task->errorAs<BackendError>()->kind(), Kind::Malformed);
    }
}

// Pieces the disk refuses (here: no folder to put them in) end the download as a failure, not as a file stored.
void TestBackendClientLimits::aFileThatCannotBeWrittenFailsTheDownload()
{
    m_server->setHandler([](const FakeHttpServer::Request &) {
        return closeDelimited("audio/mp4", QByteArray(3 << 20, 'a'));
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(u"gone/rec-1.m4a"_s);
    auto task = startTask(m_client->downloadObjectToFile(u"recordings"_s, u"user-1/rec-1.m4a"_s, path));
    QVERIFY(finishTask(task));
    const auto error = task->errorAs<BackendError>();
    QVERIFY2(error, task->describe().constData());
    QCOMPARE(error->kind(), Kind::Network);
    QVERIFY(QDir(dir.path()).isEmpty());
}

// With only a no-progress limit an upload has no overall one: a server that takes longer than the default 30 s
// to answer is waited for, one that stays silent for the limit is given up.
void TestBackendClientLimits::uploadIsLimitedByItsProgress()
{
    m_server->setHandler([](const FakeHttpServer::Request &) { return Response{FakeHttpServer::Action::Hang, 200, {}, {}, {}}; });
    TransferOptions options;
    options.stallLimit = 40s;
    auto patient = startTask(m_client->uploadObject(u"avatars"_s, u"user-1/a.png"_s, QByteArray(64 * 1024, 'p'),
                                                    u"image/png"_s, true, options));
    QVERIFY(positive_wait::until([this]() { return m_server->requests().size() == 1; }));
    m_clock.advance(35s);
    positive_wait::drainPostedEvents();
    QVERIFY2(!patient->done, "an overall limit still applied");
    m_server->releaseHung(FakeHttpServer::json(200, R"({"Key":"avatars/user-1/a.png"})"));
    QVERIFY2(finishTask(patient) && patient->value, patient->describe().constData());
    QCOMPARE(*patient->value, u"avatars/user-1/a.png"_s);

    auto stalled = startTask(m_client->uploadObject(u"avatars"_s, u"user-1/b.png"_s, QByteArray(64 * 1024, 'p'),
                                                    u"image/png"_s, true, options));
    // Qt reports the upload's end from its network thread, and under load that report can reach the client after
    // the server has read the whole request: taken after the clock moved, it would rightly start the wait for
    // progress again. The silence is counted from the last progress the client saw.
    bool uploaded = false;
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>())
        if (!reply->isFinished())
            connect(reply, &QNetworkReply::uploadProgress, this,
                    [&uploaded](qint64 sent, qint64 total) { uploaded = uploaded || (total > 0 && sent == total); });
    QVERIFY(positive_wait::until([this, &uploaded]() { return uploaded && m_server->requests().size() == 2; }));
    m_clock.advance(39s);
    positive_wait::drainPostedEvents();
    QVERIFY(!stalled->done);
    m_clock.advance(1s);
    AWAIT_STARTED_ERROR(error, stalled);
    QCOMPARE(error.kind(), Kind::Timeout);
    QVERIFY2(error.message().contains(u"no progress"_s), qPrintable(error.message()));
}

// Each way an answer reaches the app stops taking an endless answer at its limit, and one that declares more than
// its limit at the headers; the server sees the connection go soon after, not at the end of gigabytes.
void TestBackendClientLimits::hostileAnswersEndAtTheirLimit_data()
{
    QTest::addColumn<Transfer>("transfer");
    QTest::addColumn<bool>("declaresTwoGigabytes");
    QTest::addColumn<qint64>("limit");
    const qint64 picture = 10 << 20, file = 8 << 20, data = BackendTransport::kDataAnswerLimit;
    QTest::newRow("outside fetch, endless") << Transfer(outsideFetch) << false << picture;
    QTest::newRow("outside fetch, 2 GB declared") << Transfer(outsideFetch) << true << picture;
    QTest::newRow("fetch to a file, endless") << Transfer(fetchIntoFile) << false << file;
    QTest::newRow("fetch to a file, 2 GB declared") << Transfer(fetchIntoFile) << true << file;
    QTest::newRow("object to a file, endless") << Transfer(objectIntoFile) << false << file;
    QTest::newRow("procedure, endless") << Transfer(procedure) << false << data;
    QTest::newRow("procedure, 2 GB declared") << Transfer(procedure) << true << data;
}

void TestBackendClientLimits::hostileAnswersEndAtTheirLimit()
{
    QFETCH(Transfer, transfer);
    QFETCH(bool, declaresTwoGigabytes);
    QFETCH(qint64, limit);
    m_server->setHandler([declaresTwoGigabytes](const FakeHttpServer::Request &) { return endlessAnswer(declaresTwoGigabytes); });
    QTemporaryDir folder;
    auto task = startTask(transfer(*m_client, folder.path()));
    QVERIFY2(finishTask(task, 60s), task->describe().constData());
    const auto error = task->errorAs<BackendError>();
    QVERIFY2(error, task->describe().constData());
    QCOMPARE(error->kind(), Kind::Malformed);
    QVERIFY(positive_wait::until([this]() { return m_server->openConnections() == 0; }));
    // What the system's buffers and Qt's read buffer hold past the limit, no more.
    QVERIFY2(m_server->endlessBytesSent() < (declaresTwoGigabytes ? 0 : limit) + (16 << 20),
             QByteArray::number(m_server->endlessBytesSent()).constData());
    QVERIFY(QDir(folder.path()).isEmpty());
}

// A table read asks for so many rows; a backend that sends 200,000 is believed for those only, and the rows
// behind them are not decoded.
void TestBackendClientLimits::tableReadKeepsItsLimit()
{
    QByteArray rows = "[";
    for (int i = 0; i < 200'000; ++i)
        rows += (i ? ",{\"id\":\"r" : "{\"id\":\"r") + QByteArray::number(i) + "\",\"file_name\":\"a, b [c]\"}";
    rows += "]";
    m_server->setHandler([rows](const FakeHttpServer::Request &) { return FakeHttpServer::json(200, rows); });
    TableQuery query(u"cloud_recording_objects"_s);
    query.select(u"id,file_name"_s).limit(100);
    AWAIT(read, m_client->select(query));
    QVERIFY(read.is_array());
    QCOMPARE(read.size(), size_t(100));
    QCOMPARE(json::textAt(read.back(), "id"), u"r99"_s);
    QCOMPARE(json::textAt(read.back(), "file_name"), u"a, b [c]"_s);
}

QTEST_GUILESS_MAIN(TestBackendClientLimits)
#include "TestBackendClientLimits.moc"
