#include "FakeHttpServer.h"
#include "FileBytes.h"
#include "RunTask.h"
#include "SeamScope.h"
#include "core/Clock.h"
#include "core/async/OffThread.h"
#include "features/workspace/data/RecordingAudioFile.h"
#include "services/backend/BackendClient.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <array>
#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kMp3 = QByteArray("ID3\x04\x00\x00", 6) + QByteArray(20'000, 'm');

// Sends its answer a few bytes at a time, each piece only when the test says: a line that keeps moving, slowly.
class TrickleServer : public QObject
{
public:
    TrickleServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            m_socket = m_server.nextPendingConnection();
            connect(m_socket, &QTcpSocket::readyRead, this, [this]() {
                m_request += m_socket->readAll();
                if (!m_started && m_request.contains("\r\n\r\n")) {
                    m_started = true;
                    m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 100000\r\n\r\n");
                    m_socket->write(kMp3.left(10));
                }
            });
        });
    }
    [[nodiscard]] QUrl url() const { return QUrl(u"http://127.0.0.1:%1/a.mp3"_s.arg(m_server.serverPort())); }
    [[nodiscard]] bool started() const { return m_started; }
    void sendMore()
    {
        if (m_socket)
            m_socket->write(QByteArray(100, 'm'));
    }

private:
    QTcpServer m_server;
    QTcpSocket *m_socket = nullptr;
    QByteArray m_request;
    bool m_started = false;
};

// The most a loopback connection's system buffers hold, receiving and sending: Linux grows them up to the largest
// sizes it is tuned to (wine's sockets are Linux's), 32 MiB and 4 MiB on the build machine. Where the system does
// not tell, as much as that.
qint64 systemSocketBuffers()
{
    qint64 total = 0;
    for (const QString &name : {u"/proc/sys/net/ipv4/tcp_rmem"_s, u"/proc/sys/net/ipv4/tcp_wmem"_s}) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().simplified().split(' ').value(2).toLongLong();
    }
    return total > 0 ? total : qint64(36) << 20;
}

// Holds the named pool job at its start until the test releases it: what the test does meanwhile happens while the
// job runs.
struct HeldJob
{
    explicit HeldJob(const char *job)
    {
        async::setJobWatcher([this, job](const char *name, QThread *) {
            if (qstrcmp(name, job) == 0) {
                started.release();
                release.acquire();
            }
        });
    }
    QSemaphore started;
    QSemaphore release;
};

} // namespace

// Where a recording's audio is put for the player and when the download gives up, so the player gets the address
// instead: a name safe for any id, a folder of the user's own, and every failure, limit and empty answer falling
// back.
class TestRecordingAudioFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fileNames_data();
    void fileNames();
    void longIdsStayApart();
    void download_data();
    void download();
    void aTrickleIsGivenUpAfterTheWholeLimit();
    void aClientGoneWhileTheFolderIsSeenToFetchesNothing();
    void nothingPlantedIsWrittenThrough();
    void piecesOfADownloadCutShortGo();
    void otherAudioFilesGo();
    void aNewDownloadOutlivesAnEarlierRemoval();

private:
    ManualClock m_clock;
    std::optional<SeamScope> m_clockScope;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_folder;
};

void TestRecordingAudioFile::init()
{
    m_clockScope.emplace([this]() { Clock::setInstance(&m_clock); }, []() { Clock::setInstance(nullptr); });
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_folder = m_root->filePath(u"cache/Velmora AI/audio"_s);
}

void TestRecordingAudioFile::cleanup()
{
    m_root.reset();
    m_clockScope.reset();
}

void TestRecordingAudioFile::fileNames_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("a plain id") << u"rec-01_b"_s << u"velmora_audio_rec-01_b.mp3"_s;
    QTest::newRow("slashes and blanks cannot leave the folder or split the name")
        << u"../a b/c"_s << u"velmora_audio____a_b_c.mp3"_s;
    QTest::newRow("dots, colons and Hangul are replaced too") << u"회의.1:2"_s << u"velmora_audio____1_2.mp3"_s;
    const QString hundred(100, u'x');
    QTest::newRow("100 characters are kept whole") << hundred << u"velmora_audio_"_s + hundred + u".mp3"_s;
}

void TestRecordingAudioFile::fileNames()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QCOMPARE(RecordingAudioFile::fileNameFor(id), name);
}

void TestRecordingAudioFile::longIdsStayApart()
{
    // Cut at 100 characters, two ids alike up to there would share a file; the hash of the whole id tells them apart.
    const QString common(100, u'y');
    const QString first = RecordingAudioFile::fileNameFor(common + QString(200, u'1'));
    const QString second = RecordingAudioFile::fileNameFor(common + QString(200, u'2'));
    QVERIFY(first != second);
    for (const QString &name : {first, second}) {
        QVERIFY(name.startsWith(u"velmora_audio_"_s + common));
        QVERIFY(name.endsWith(u".mp3"));
        QCOMPARE(name.size(), 14 + 100 + 16 + 4);
    }
}

void TestRecordingAudioFile::download_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("raw");  // sent as it stands instead, when set
    QTest::addColumn<qint64>("listed");   // the recording's listed size_bytes
    QTest::addColumn<bool>("written");
    const QByteArray endless = "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n";
    QTest::newRow("200 with the audio") << 200 << kMp3 << QByteArray() << qint64(0) << true;
    QTest::newRow("200 with an empty body falls back") << 200 << QByteArray() << QByteArray() << qint64(0) << false;
    QTest::newRow("404 falls back") << 404 << QByteArray("{\"message\":\"Object not found\"}") << QByteArray()
                                    << qint64(0) << false;
    QTest::newRow("an answer past 1 GiB falls back without reading it")
        << 200 << QByteArray() << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 1073741825\r\n\r\nID3")
        << qint64(0) << false;
    QTest::newRow("a connection reset falls back") << -1 << QByteArray() << QByteArray() << qint64(0) << false;
    // An endless body wrote 1.08 GB to the cache disk in 2 s, whatever the recording's size.
    QTest::newRow("an endless body stops past the listed size and falls back")
        << -2 << kMp3 << endless << qint64(kMp3.size()) << false;
    QTest::newRow("a body within a tenth and a MiB of its listing is kept")
        << 200 << kMp3 << QByteArray() << qint64(kMp3.size() - 1'000) << true;
    // An HTML page answered with 200 was kept as velmora_audio_<id>.mp3 and handed to the player.
    QTest::newRow("an HTML page is no audio: the address goes to the player")
        << 200 << QByteArray("<!DOCTYPE html><html><body>로그인이 필요합니다</body></html>") << QByteArray()
        << qint64(0) << false;
    QTest::newRow("a WAVE file is audio") << 200 << QByteArray("RIFF\x24\x08\x00\x00WAVEfmt ", 16) + QByteArray(500, 'w')
                                          << QByteArray() << qint64(0) << true;
    QTest::newRow("an MPEG-4 file is audio") << 200 << QByteArray("\x00\x00\x00\x20" "ftypM4A ", 12) + QByteArray(500, 'a')
                                             << QByteArray() << qint64(0) << true;
    QTest::newRow("a bare MPEG frame is audio") << 200 << QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(500, 'f')
                                                << QByteArray() << qint64(0) << true;
    QTest::newRow("RIFF of another kind is not") << 200 << QByteArray("RIFF\x24\x08\x00\x00AVI LIST", 16)
                                                 << QByteArray() << qint64(0) << false;
}

void TestRecordingAudioFile::download()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, raw);
    QFETCH(qint64, listed);
    QFETCH(bool, written);
    FakeHttpServer server([&](const FakeHttpServer::Request &) {
        FakeHttpServer::Response r;
        if (status == -1) {
            r.action = FakeHttpServer::Action::Reset;
            return r;
        }
        if (status == -2) {
            r.action = FakeHttpServer::Action::Endless;
            r.raw = raw;
            r.body = body;
            return r;
        }
        r.status = status;
        r.contentType = "audio/mpeg";
        r.body = body;
        r.raw = raw;
        return r;
    });
    BackendClient client(server.baseUrl(), u"anon"_s);
    // The body is written on the pool as it arrives, never on the thread the window runs on.
    QList<QThread *> writers;
    async::setJobWatcher([&writers](const char *name, QThread *thread) {
        if (qstrcmp(name, "download piece") == 0)
            writers << thread;
    });
    const auto out =
        runTask(RecordingAudioFile::download(client, QUrl(server.baseUrl() + u"/a.mp3"_s), m_folder, u"a"_s, listed));
    async::setJobWatcher({});
    QVERIFY2(out.done && out.value, out.describe().constData());
    if (written)
        QVERIFY(!writers.isEmpty());
    QVERIFY(!writers.contains(QThread::currentThread()));
    // The player is given the path as the system writes it: on Windows folder and name are joined with "\".
    const QString path = QDir::toNativeSeparators(QDir(m_folder).filePath(u"velmora_audio_a.mp3"_s));
    QCOMPARE(*out.value, written ? std::optional(path) : std::nullopt);
    QCOMPARE(QFileInfo::exists(path), written);
    if (written) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), body);
        // Windows keeps a user's cache folder to that user by its own rights, not by these bits.
        if (file_bytes::kPosixFiles)
            QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
    // An endless body is cut near its listing, not at the limit of any recording (1 GiB): what the server handed
    // on is the client's part, the megabyte Qt holds on each side, and whatever the system's buffers between
    // them took, which fill up when the client reads slower than the server writes.
    if (status == -2)
        QVERIFY2(server.endlessBytesSent() < RecordingAudioFile::byteLimitFor(listed) + (2 << 20) + systemSocketBuffers(),
                 qPrintable(u"%1 bytes sent"_s.arg(server.endlessBytesSent())));
    // Nothing is left behind of a body refused on the way, nor anything beside the one file.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden).size(), written ? 1 : 0);
    // The folder is the user's own, whatever the answer.
    if (file_bytes::kPosixFiles)
        QCOMPARE(QFileInfo(m_folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
}

void TestRecordingAudioFile::aTrickleIsGivenUpAfterTheWholeLimit()
{
    TrickleServer server;
    BackendClient client(u"http://127.0.0.1:1"_s, u"anon"_s);
    auto task = startTask(RecordingAudioFile::download(client, server.url(), m_folder, u"a"_s));
    QTRY_VERIFY(server.started());
    // A piece every 10 s keeps the line moving, so no limit on silence would ever end it; the whole one does.
    for (int i = 0; i < 5; ++i) {
        m_clock.advance(10s);
        server.sendMore();
        QTest::qWait(20);
        QVERIFY(!task->done);
    }
    m_clock.advance(10s);
    QVERIFY(finishTask(task));
    QVERIFY2(task->value, task->describe().constData());
    QCOMPARE(*task->value, std::nullopt);
    QVERIFY(!QFileInfo::exists(QDir(m_folder).filePath(u"velmora_audio_a.mp3"_s)));
}

// The folder is seen to on the pool; a client that goes meanwhile (the user signs out) is not used after it.
void TestRecordingAudioFile::aClientGoneWhileTheFolderIsSeenToFetchesNothing()
{
    int requests = 0;
    FakeHttpServer server([&requests](const FakeHttpServer::Request &) {
        ++requests;
        FakeHttpServer::Response r;
        r.contentType = "audio/mpeg";
        r.body = kMp3;
        return r;
    });
    auto client = std::make_unique<BackendClient>(server.baseUrl(), u"anon"_s);
    HeldJob held("audio folder");
    auto task = startTask(RecordingAudioFile::download(*client, QUrl(server.baseUrl() + u"/a.mp3"_s), m_folder,
                                                       u"a"_s, kMp3.size()));
    QVERIFY(held.started.tryAcquire(1, 5000));
    client.reset();
    // What the client's memory is taken for next: a step that still used the client would read this.
    auto reused = std::make_unique<std::array<unsigned char, sizeof(BackendClient)>>();
    reused->fill(0xFF);
    held.release.release();
    QVERIFY(finishTask(task));
    async::setJobWatcher({});
    QVERIFY2(task->value, task->describe().constData());
    QCOMPARE(*task->value, std::nullopt);
    QCOMPARE(requests, 0);
}

void TestRecordingAudioFile::nothingPlantedIsWrittenThrough()
{
    FakeHttpServer server([](const FakeHttpServer::Request &) {
        return FakeHttpServer::Response{FakeHttpServer::Action::Answer, 200, "audio/mpeg", kMp3, {}};
    });
    BackendClient client(server.baseUrl(), u"anon"_s);
    const QUrl url(server.baseUrl() + u"/a.mp3"_s);

    // A link planted at the name is taken away, and its target stays as it was.
    if (!file_bytes::kPosixFiles)
        QSKIP("QFile::link makes a shortcut on Windows");
    QVERIFY(QDir().mkpath(m_folder));
    const QString target = m_root->filePath(u"elsewhere.txt"_s);
    QFile(target).open(QIODevice::WriteOnly);
    const QString path = QDir(m_folder).filePath(u"velmora_audio_a.mp3"_s);
    QVERIFY(QFile::link(target, path));
    auto out = runTask(RecordingAudioFile::download(client, url, m_folder, u"a"_s));
    QVERIFY2(out.value, out.describe().constData());
    QCOMPARE(*out.value, std::optional(path));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(QFileInfo(target).size(), 0);

    // A folder that is a link is not used at all.
    const QString real = m_root->filePath(u"real"_s);
    QVERIFY(QDir().mkpath(real));
    const QString linked = m_root->filePath(u"linked"_s);
    QVERIFY(QFile::link(real, linked));
    out = runTask(RecordingAudioFile::download(client, url, linked, u"a"_s));
    QVERIFY2(out.value, out.describe().constData());
    QCOMPARE(*out.value, std::optional<QString>());
    QVERIFY(QDir(real).isEmpty());
}

// The pieces of a download written as they arrive stand beside its name until it ends; a program that ended
// meanwhile left them there. The next download takes away those no running download can still be writing.
void TestRecordingAudioFile::piecesOfADownloadCutShortGo()
{
    FakeHttpServer server([](const FakeHttpServer::Request &) {
        return FakeHttpServer::Response{FakeHttpServer::Action::Answer, 200, "audio/mpeg", kMp3, {}};
    });
    BackendClient client(server.baseUrl(), u"anon"_s);
    QVERIFY(QDir().mkpath(m_folder));
    const QDir dir(m_folder);
    const QString abandoned = u"velmora_audio_b.mp3.1.part"_s;
    const QString running = u"velmora_audio_c.mp3.2.part"_s;
    for (const QString &name : {abandoned, running}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pieces");
    }
    {
        QFile old(dir.filePath(abandoned));
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3 * 60), QFileDevice::FileModificationTime));
    }
    const auto out =
        runTask(RecordingAudioFile::download(client, QUrl(server.baseUrl() + u"/a.mp3"_s), m_folder, u"a"_s));
    QVERIFY2(out.value && *out.value, out.describe().constData());
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), (QStringList{u"velmora_audio_a.mp3"_s, running}));
}

void TestRecordingAudioFile::otherAudioFilesGo()
{
    QVERIFY(QDir().mkpath(m_folder));
    const QDir dir(m_folder);
    // One an earlier run renamed aside and did not see deleted goes too.
    for (const char *name : {"velmora_audio_a.mp3", "velmora_audio_b.mp3", "notes.txt", "velmora_audio_c.mp3.1.gone"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QList<QThread *> removers;
    async::setJobWatcher([&removers](const char *name, QThread *thread) {
        if (qstrcmp(name, "audio removal") == 0)
            removers << thread;
    });
    QVERIFY(runTask(RecordingAudioFile::removeOthers(m_folder, dir.filePath(u"velmora_audio_a.mp3"_s))).done);
    async::setJobWatcher({});
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), (QStringList{u"notes.txt"_s, u"velmora_audio_a.mp3"_s}));
    // Deleted on the pool, not on the thread the window runs on.
    QCOMPARE(removers.size(), 1);
    QVERIFY(removers.first() != QThread::currentThread());
    // After a load of the address itself, no downloaded file is kept.
    QVERIFY(runTask(RecordingAudioFile::removeOthers(m_folder, QString())).done);
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), QStringList{u"notes.txt"_s});
}

// The user chose b, then a, then b again: the removal that a's load started is still on the pool when b's new
// download is written under b's name. That file is the one the player is handed next, and it stays.
void TestRecordingAudioFile::aNewDownloadOutlivesAnEarlierRemoval()
{
    QVERIFY(QDir().mkpath(m_folder));
    const QDir dir(m_folder);
    const QString a = dir.filePath(u"velmora_audio_a.mp3"_s);
    const QString b = dir.filePath(u"velmora_audio_b.mp3"_s);
    for (const QString &path : {a, b})
        QFile(path).open(QIODevice::WriteOnly);
    HeldJob held("audio removal");
    auto removal = startTask(RecordingAudioFile::removeOthers(m_folder, a));
    QVERIFY(held.started.tryAcquire(1, 5000));
    QFile again(b);
    QVERIFY(again.open(QIODevice::WriteOnly));
    again.write(kMp3);
    again.close();
    held.release.release();
    QVERIFY(finishTask(removal));
    async::setJobWatcher({});
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), (QStringList{u"velmora_audio_a.mp3"_s, u"velmora_audio_b.mp3"_s}));
    QCOMPARE(QFileInfo(b).size(), kMp3.size());
}

QTEST_MAIN(TestRecordingAudioFile)
#include "TestRecordingAudioFile.moc"
