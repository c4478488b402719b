// Downloads and outside fetches on the client's transport: progress reports, the no-progress limit measured by
// the injected clock, and what an outside address is (and is not) sent. The server here writes its answer in
// pieces when the test says so, which no ready-made answer can do.
#include "PositiveWait.h"
#include "RunTask.h"
#include "core/Clock.h"
#include "services/backend/BackendClient.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Kind = BackendError::Kind;

namespace {

// Four pieces make a body of 16384 bytes. Each piece repeats its own letter, a to d, so a lost or
// swapped piece changes the body and not just its length.
constexpr qsizetype kPiece = 4096;
constexpr int kPieces = 4;

// One connection at a time: reads a request, answers with a status line and headers announcing kPieces pieces,
// then each piece on sendPiece(). Records the request's header block.
class TrickleServer : public QObject
{
public:
    // Listens on loopback with port 0, which lets the system pick a free port; url() reads it
    // back.
    TrickleServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            m_socket = m_server.nextPendingConnection();
            connect(m_socket, &QTcpSocket::readyRead, this, [this]() {
                // A request may arrive in several parts, so they are collected until the blank
                // line that ends the headers. The flag keeps a later read from writing a second
                // status line into the body.
                m_request += m_socket->readAll();
                if (m_request.contains("\r\n\r\n") && !m_answered) {
                    m_answered = true;
                    // The full length is announced whatever the status, so an answer is complete
                    // only after all the pieces are sent.
                    m_socket->write("HTTP/1.1 " + m_status + "\r\nContent-Type: audio/mp4\r\nContent-Length: "
                                    + QByteArray::number(kPiece * kPieces) + "\r\n\r\n");
                    m_socket->flush();
                }
            });
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    [[nodiscard]] QUrl url() const { return QUrl(u"http://127.0.0.1:%1/audio/rec-1.m4a?sig=abc"_s.arg(m_server.serverPort())); }
    [[nodiscard]] bool answered() const { return m_answered; }
    // Header names are case-insensitive, so the text is lowered once and the tests search for
    // lower-case words.
    [[nodiscard]] QByteArray requestHeaders() const { return m_request.toLower(); }
    // Takes effect only if called before the request arrives, since the status line is written at
    // that moment.
    void setStatus(QByteArray status) { m_status = std::move(status); }
    // Without a connection the piece is silently dropped, so tests wait for answered() first. That
    // also keeps a piece from going out ahead of the headers.
    void sendPiece(int index)
    {
        if (m_socket) {
            m_socket->write(QByteArray(kPiece, char('a' + index)));
            m_socket->flush();
        }
    }

private:
    QTcpServer m_server;
    // The socket belongs to m_server; QPointer turns null if it is deleted, which sendPiece()
    // checks.
    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    QByteArray m_status = "200 OK";
    bool m_answered = false;
};

QByteArray wholeBody()
{
    QByteArray body;
    for (int i = 0; i < kPieces; ++i)
        body += QByteArray(kPiece, char('a' + i));
    return body;
}

} // namespace

class TestTransfers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void slowButMovingDownloadCompletes();
    void stalledDownloadFailsAtTheNoProgressLimit();
    void outsideAddressGetsNoKeys();
    void outsideRefusalIsAnHttpError();

private:
    // Not reset between tests. They depend only on how far it is advanced, not on its reading.
    ManualClock m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<TrickleServer> m_server;
    // Bytes done and bytes in total, one pair per progress report.
    QList<QPair<qint64, qint64>> m_progress;
};

// Runs before each test, so each gets a new client and server. The client's own address is a
// different port from the test server's, which makes every fetch here one to an outside address.
void TestTransfers::init()
{
    Clock::setInstance(&m_clock);
    m_network = std::make_unique<QNetworkAccessManager>();
    m_client = std::make_unique<BackendClient>(u"http://127.0.0.1:9"_s, u"anon-key"_s, m_network.get());
    m_server = std::make_unique<TrickleServer>();
    m_progress.clear();
}

// The client goes before the network manager it points to, and the global clock pointer is cleared
// last.
void TestTransfers::cleanup()
{
    m_client.reset();
    m_network.reset();
    m_server.reset();
    Clock::setInstance(nullptr);
}

// Twelve seconds in all, never five without a byte: a no-progress limit must not act as an overall one.
void TestTransfers::slowButMovingDownloadCompletes()
{
    TransferOptions options;
    options.stallLimit = 5s;
    options.onProgress = [this](qint64 done, qint64 total) { m_progress.append({done, total}); };
    // Only starts the fetch; the test has to go on running to feed the pieces.
    auto task = startTask(m_client->fetch(m_server->url(), options));
    QVERIFY(positive_wait::until([this]() { return m_server->answered(); }));
    for (int i = 0; i < kPieces; ++i) {
        const qint64 want = kPiece * (i + 1);
        m_server->sendPiece(i);
        // The report must be in before the clock moves. Otherwise two advances could fall between
        // two pieces as the client sees them, 8 s against a limit of 5 s.
        QVERIFY2(positive_wait::until([&]() { return !m_progress.isEmpty() && m_progress.back().first == want; }),
                 qPrintable(u"piece %1 was not reported"_s.arg(i)));
        // No wait after the last piece: three gaps of 4 s make the twelve seconds.
        if (i + 1 < kPieces)
            m_clock.advance(4s);
    }
    QVERIFY2(finishTask(task), task->describe().constData());
    QVERIFY2(task->value, task->describe().constData());
    QCOMPARE(task->value->body, wholeBody());
    QCOMPARE(task->value->contentType, QByteArray("audio/mp4"));
    QCOMPARE(m_progress.back(), (QPair<qint64, qint64>(kPiece * kPieces, kPiece * kPieces)));
}

void TestTransfers::stalledDownloadFailsAtTheNoProgressLimit()
{
    TransferOptions options;
    options.stallLimit = 5s;
    options.onProgress = [this](qint64 done, qint64 total) { m_progress.append({done, total}); };
    auto task = startTask(m_client->fetch(m_server->url(), options));
    QVERIFY(positive_wait::until([this]() { return m_server->answered(); }));
    m_server->sendPiece(0);
    // Makes sure the client has seen the piece, so the limit is measured from here and not from
    // the start of the request.
    QVERIFY(positive_wait::until([this]() { return !m_progress.isEmpty() && m_progress.back().first == kPiece; }));
    // 4.9 s is just short of the limit. The posted events are run so that a timeout raised too
    // early would show in task->done.
    m_clock.advance(4900ms);
    positive_wait::drainPostedEvents();
    QVERIFY2(!task->done, "gave up before the no-progress limit");
    // 4900 + 100 ms is exactly 5 s: the limit acts when it is reached, not only once it is passed.
    m_clock.advance(100ms);
    AWAIT_STARTED_ERROR(error, task);
    QCOMPARE(error.kind(), Kind::Timeout);
    QVERIFY2(error.message().contains(u"no progress"_s), qPrintable(error.message()));
}

// An outside host (a storage CDN, the maker's preview host) must never see the project's key or the user's token.
void TestTransfers::outsideAddressGetsNoKeys()
{
    auto task = startTask(m_client->fetch(m_server->url()));
    QVERIFY(positive_wait::until([this]() { return m_server->answered(); }));
    for (int i = 0; i < kPieces; ++i)
        m_server->sendPiece(i);
    QVERIFY2(finishTask(task) && task->value, task->describe().constData());
    const QByteArray headers = m_server->requestHeaders();
    // The path and the signature in the query must arrive unchanged; the closing space shows that
    // nothing was appended to them.
    QVERIFY2(headers.startsWith("get /audio/rec-1.m4a?sig=abc "), headers.constData());
    // Looks for the header names and also for the key's own text, which would give it away under
    // any other header name.
    QVERIFY2(!headers.contains("apikey") && !headers.contains("authorization") && !headers.contains("anon-key"),
             headers.constData());
}

void TestTransfers::outsideRefusalIsAnHttpError()
{
    // Set before the fetch starts, because the status goes out as soon as the request is read.
    m_server->setStatus("403 Forbidden");
    auto task = startTask(m_client->fetch(m_server->url()));
    QVERIFY(positive_wait::until([this]() { return m_server->answered(); }));
    // The refusal announces a full body too, so the pieces are sent to let the answer finish.
    for (int i = 0; i < kPieces; ++i)
        m_server->sendPiece(i);
    AWAIT_STARTED_ERROR(error, task);
    QCOMPARE(error.kind(), Kind::Http);
    // The body arrived whole, yet the fetch must fail: the status decides, and its number reaches
    // the caller.
    QCOMPARE(error.status(), 403);
}

QTEST_GUILESS_MAIN(TestTransfers)
#include "TestTransfers.moc"
