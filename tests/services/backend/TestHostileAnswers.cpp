// Answers without end, several at once, against the backend client in a process of its own (hostile-answer-client)
// whose main thread is busy like a UI thread: each answer ends at its limit and the process's peak resident memory
// stays far below what the answers could bring. When Qt's network thread read on while the main thread was busy,
// four endless procedure answers took the program to 10.7 GB in 50 s. The client runs under a 4 GB address-space
// limit only so that such a regression ends in bad_alloc instead of filling the shared machine.
#include "FakeHttpServer.h"
#include "PositiveWait.h"

#include <QDir>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kAddressSpaceLimit = 4'000'000'000;
constexpr qint64 kPeakLimitKb = 1024 * 1024;  // 1 GiB

FakeHttpServer::Response endless()
{
    FakeHttpServer::Response r;
    r.action = FakeHttpServer::Action::Endless;
    r.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
    r.body = QByteArray(64 * 1024, 'a');
    return r;
}

// The server in a thread of its own, so it sends as fast as the line takes the bytes: served by the test's own
// event loop, which sleeps between its checks, it would send too slowly for a client to fall behind.
class EndlessServer : public QThread
{
public:
    EndlessServer()
    {
        start();
        m_listening.acquire();
    }
    ~EndlessServer() override
    {
        quit();
        wait();
    }
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] qint64 bytesSent() const { return m_sent; }

protected:
    void run() override
    {
        FakeHttpServer server([](const FakeHttpServer::Request &) { return endless(); });
        m_baseUrl = server.baseUrl();
        m_listening.release();
        exec();
        m_sent = server.endlessBytesSent();
    }

private:
    QSemaphore m_listening;
    QString m_baseUrl;
    std::atomic<qint64> m_sent{0};
};

} // namespace

class TestHostileAnswers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void endlessAnswersAtOnceStayBounded_data();
    void endlessAnswersAtOnceStayBounded();
};

void TestHostileAnswers::endlessAnswersAtOnceStayBounded_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("four endless procedure answers") << QStringList{u"rpc"_s, u"rpc"_s, u"rpc"_s, u"rpc"_s};
    QTest::newRow("a function, an outside fetch, a download to a file and a procedure")
        << QStringList{u"function"_s, u"fetch"_s, u"file"_s, u"rpc"_s};
}

void TestHostileAnswers::endlessAnswersAtOnceStayBounded()
{
    QFETCH(QStringList, kinds);
    EndlessServer server;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = QCoreApplication::applicationDirPath() + u"/hostile-answer-client"_s;
    client.start(u"prlimit"_s, QStringList{u"--as=%1"_s.arg(kAddressSpaceLimit), u"--"_s, program, server.baseUrl(),
                                           folder.path()} + kinds);
    QVERIFY2(client.waitForStarted(), qPrintable(client.errorString()));
    const bool ended = positive_wait::until([&client]() { return client.state() == QProcess::NotRunning; }, 180s);
    if (!ended) {
        client.kill();
        client.waitForFinished();
    }
    QVERIFY2(ended, "the client did not end within three minutes");
    const QByteArray output = client.readAllStandardOutput();
    QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, output.constData());

    QStringList outcomes;
    qint64 peakKb = -1;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("vmhwm_kb "))
            peakKb = line.mid(9).toLongLong();
        else if (!line.isEmpty())
            outcomes << QString::fromLatin1(line);
    }
    QStringList expected;
    for (const QString &kind : kinds)
        expected << kind + u" error Malformed"_s;  // each answer ended at its own limit
    outcomes.sort();
    expected.sort();
    QCOMPARE(outcomes, expected);
    qInfo("peak resident memory %lld MB", peakKb / 1024);
    QVERIFY2(peakKb > 0 && peakKb < kPeakLimitKb, output.constData());
    // A download to a file past its limit leaves nothing behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestHostileAnswers)
#include "TestHostileAnswers.moc"
