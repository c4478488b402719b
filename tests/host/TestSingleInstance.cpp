#include "core/CopyDataFrame.h"
#include "platform/linux/LocalSocketSingleInstance.h"
#include "PositiveWait.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

using host::LocalSocketSingleInstance;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QByteArray frame(quint32 id, const QByteArray &payload, qint64 announcedSize = -1)
{
    QByteArray out(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(id, out.data());
    qToLittleEndian<quint32>(quint32(announcedSize < 0 ? payload.size() : announcedSize), out.data() + 4);
    return out + payload;
}

QByteArray utf16z(const QString &text)
{
    QByteArray out((text.size() + 1) * 2, '\0');
    qToLittleEndian<quint16>(text.utf16(), text.size(), out.data());
    return out;
}

// A running instance in its own runtime folder, recording what later starts bring.
struct Running
{
    QTemporaryDir runtime;
    LocalSocketSingleInstance instance{runtime.path()};
    QStringList starts;  // one entry per later start; empty text when it brought no accepted link

    bool claim()
    {
        return instance.claim(QString(), [this](const QString &link) { starts << link; });
    }
};

// Sends raw bytes the way a later start would, then closes.
void sendRaw(const QString &socketPath, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    QVERIFY(socket.waitForConnected(2000));
    if (!bytes.isEmpty()) {
        socket.write(bytes);
        QVERIFY(socket.waitForBytesWritten(2000));
    }
    socket.disconnectFromServer();
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // In one process, each end a LocalSocketSingleInstance or a raw socket.
    void laterStartHandsOverAndEnds();
    void framesFromLaterStarts_data();
    void framesFromLaterStarts();
    void oversizedHeaderRefusedBeforePayload();
    void crashedInstanceIsTakenOver();
    void laterStartWaitsForAStartingInstance();
    void sharedFolderIsNotTrusted();
    void idleConnectionsDoNotBlockAHandOver();
    void closedListenerIsRecovered();

    // Real VELMORA_AI processes with the stand-in app.
    void secondProcessHandsItsLinkOver();
    void simultaneousStartsLoseNoLink();
    void linkOpenersReachTheRunningProgram_data();
    void linkOpenersReachTheRunningProgram();

private:
    [[nodiscard]] QProcess *startHost(const QStringList &args, const QString &session);
    // Whether a line of the process's output is `line`; output read so far is kept, so lines can be awaited in turn.
    [[nodiscard]] bool waitForLine(QProcess *process, const QByteArray &line, int timeoutMs = 20000);
    [[nodiscard]] QByteArray outputOf(QProcess *process);

    QTemporaryDir m_program;
    QHash<QProcess *, QByteArray> m_output;
};

void TestSingleInstance::initTestCase()
{
    // A copy of the program beside the stand-in app: the engine loads <program folder>/data/libapp.so.
    const QString bin = qEnvironmentVariable("VELMORA_BIN_DIR");
    QVERIFY(QFile::copy(bin + QStringLiteral("/VELMORA_AI"), m_program.filePath(QStringLiteral("VELMORA_AI"))));
    QVERIFY(QDir().mkpath(m_program.filePath(QStringLiteral("data"))));
    QVERIFY(QFile::copy(qEnvironmentVariable("VELMORA_TEST_APP_DATA") + QStringLiteral("/libapp.so"),
                        m_program.filePath(QStringLiteral("data/libapp.so"))));
}

void TestSingleInstance::laterStartHandsOverAndEnds()
{
    Running first;
    QVERIFY(first.claim());
    LocalSocketSingleInstance second(first.runtime.path());
    bool secondCalled = false;
    QVERIFY(!second.claim(QStringLiteral("ROVEDIZOZ://Login-Callback?code=1"),
                          [&secondCalled](const QString &) { secondCalled = true; }));
    LocalSocketSingleInstance third(first.runtime.path());
    QVERIFY(!third.claim(QString(), {}));  // no link: only brings the window forward

    QTRY_COMPARE(first.starts, (QStringList{QStringLiteral("ROVEDIZOZ://Login-Callback?code=1"), QString()}));
    QVERIFY(!secondCalled);
    // User-only: the socket and its folder are closed to everyone else.
    QCOMPARE(QFileInfo(first.instance.socketPath()).permissions() & kOthers, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(QFileInfo(first.instance.socketPath()).path()).permissions() & kOthers,
             QFileDevice::Permissions());
}

void TestSingleInstance::framesFromLaterStarts_data()
{
    const QString link = QStringLiteral("rovedizoz://payment-return#x");
    const QString longest = QStringLiteral("rovedizoz://login-callback#") + QString(8191 - 27, QLatin1Char('a'));
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("delivered");
    QTest::newRow("valid") << frame(0x8001, utf16z(link)) << link;
    QTest::newRow("16384-byte payload") << frame(0x8001, utf16z(longest)) << longest;
    QTest::newRow("16386-byte payload") << frame(0x8001, utf16z(longest + QLatin1Char('a'))) << QString();
    QTest::newRow("trailing bytes after the frame are not looked at")
        << frame(0x8001, utf16z(link)) + "garbage"_qba << link;
    QTest::newRow("wrong id") << frame(0x8002, utf16z(link)) << QString();
    QTest::newRow("odd size") << frame(0x8001, utf16z(link) + '\0') << QString();
    QTest::newRow("no terminating zero") << frame(0x8001, utf16z(link).chopped(2)) << QString();
    QTest::newRow("empty payload") << frame(0x8001, QByteArray()) << QString();
    QTest::newRow("not a deep link") << frame(0x8001, utf16z(QStringLiteral("https://evil.example"))) << QString();
    QTest::newRow("payload shorter than announced") << frame(0x8001, utf16z(link), 100) << QString();
    QTest::newRow("header cut short") << "\x01\x80\x00"_qba << QString();
    QTest::newRow("nothing at all") << QByteArray() << QString();
}

void TestSingleInstance::framesFromLaterStarts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, delivered);
    Running first;
    QVERIFY(first.claim());
    sendRaw(first.instance.socketPath(), bytes);
    // Every later start brings the window forward once, whatever its frame; only a valid one delivers.
    QTRY_COMPARE(first.starts.size(), 1);
    QCOMPARE(first.starts.constFirst(), delivered);
    // A later start after it, seen to arrive: the first one's connection has been handled to its end by then
    // and brought nothing more.
    const QString after = QStringLiteral("rovedizoz://payment-return#after");
    sendRaw(first.instance.socketPath(), frame(0x8001, utf16z(after)));
    QTRY_COMPARE(first.starts.size(), 2);
    QCOMPARE(first.starts, (QStringList{delivered, after}));
}

void TestSingleInstance::oversizedHeaderRefusedBeforePayload()
{
    Running first;
    QVERIFY(first.claim());
    // The header announces 4 GiB; the running instance must hang up after the header instead of reading on.
    QLocalSocket socket;
    socket.connectToServer(first.instance.socketPath());
    QVERIFY(socket.waitForConnected(2000));
    socket.write(frame(0x8001, QByteArray(), 0xFFFFFFFFu));
    QVERIFY(socket.waitForBytesWritten(2000));
    QTRY_COMPARE(first.starts, QStringList{QString()});
    const QByteArray chunk(64 * 1024, 'a');
    for (int i = 0; i < 64 && socket.state() == QLocalSocket::ConnectedState; ++i) {
        socket.write(chunk);
        socket.waitForBytesWritten(100);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
}

void TestSingleInstance::crashedInstanceIsTakenOver()
{
    QTemporaryDir runtime;
    const QString folder = runtime.filePath(QString::fromLatin1(LocalSocketSingleInstance::kFolderName));
    QVERIFY(QDir().mkdir(folder, kOwnerOnly));
    // What a killed instance leaves: a lock naming a process that is gone, and its socket file.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    {
        QFile lock(folder + QStringLiteral("/SingleInstance.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid) + "\nVELMORA_AI\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        QFile socketFile(folder + QStringLiteral("/SingleInstance.socket"));
        QVERIFY(socketFile.open(QIODevice::WriteOnly));
    }

    LocalSocketSingleInstance restarted(runtime.path());
    QStringList starts;
    QVERIFY(restarted.claim(QString(), [&starts](const QString &link) { starts << link; }));
    LocalSocketSingleInstance later(runtime.path());
    QVERIFY(!later.claim(QStringLiteral("rovedizoz://login-callback#after-crash"), {}));
    QTRY_COMPARE(starts, QStringList{QStringLiteral("rovedizoz://login-callback#after-crash")});
}

void TestSingleInstance::laterStartWaitsForAStartingInstance()
{
    // The running instance holds the lock but listens only a moment later (it is still starting). The later
    // start, run on another thread because it blocks as the real one does, must still get its link through.
    QTemporaryDir runtime;
    const QString folder = runtime.filePath(QString::fromLatin1(LocalSocketSingleInstance::kFolderName));
    QVERIFY(QDir().mkdir(folder, kOwnerOnly));
    QLockFile held(folder + QStringLiteral("/SingleInstance.lock"));
    QVERIFY(held.tryLock(0));

    std::atomic<int> claimed{-1};
    QThread *later = QThread::create([&runtime, &claimed]() {
        LocalSocketSingleInstance instance(runtime.path());
        claimed = instance.claim(QStringLiteral("rovedizoz://checkout-return?late=1"), {}) ? 1 : 0;
    });
    later->start();
    // Real time on purpose: the later start retries every 100 ms on its own thread, blocking as the real one
    // does, with no clock to move; a start that gave up at once would have answered within these 300 ms.
    QTest::qWait(300);
    QCOMPARE(claimed.load(), -1);  // still trying

    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY(server.listen(folder + QStringLiteral("/SingleInstance.socket")));
    QVERIFY(later->wait(10000));
    delete later;
    QCOMPARE(claimed.load(), 0);  // handed over, not run as a second instance
    QVERIFY(server.waitForNewConnection(5000));
    QLocalSocket *socket = server.nextPendingConnection();
    QVERIFY(socket);
    QByteArray bytes;
    QTRY_VERIFY((bytes += socket->readAll(), socket->state() == QLocalSocket::UnconnectedState));
    bytes += socket->readAll();
    QCOMPARE(bytes, host::CopyDataFrame::encode(QStringLiteral("rovedizoz://checkout-return?late=1")));
}

void TestSingleInstance::sharedFolderIsNotTrusted()
{
    // A folder others may write into could be made to hold someone else's socket: no single-instance check there,
    // the program just runs.
    QTemporaryDir runtime;
    const QString folder = runtime.filePath(QString::fromLatin1(LocalSocketSingleInstance::kFolderName));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(folder, kOwnerOnly | QFileDevice::WriteOther | QFileDevice::ExeOther));
    LocalSocketSingleInstance instance(runtime.path());
    QCOMPARE(instance.socketPath(), QString());
    QVERIFY(instance.claim(QStringLiteral("rovedizoz://login-callback"), {}));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/SingleInstance.lock")));
}

void TestSingleInstance::idleConnectionsDoNotBlockAHandOver()
{
    // More idle connections than the process has descriptors for, were each one held: a later start must still
    // get through, and the idle ones go without bringing the window forward.
    Running first;
    first.instance.setFrameTimeout(std::chrono::milliseconds(300));
    QVERIFY(first.claim());
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 600; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(first.instance.socketPath());
        QVERIFY(socket->waitForConnected(2000));
        idle.push_back(std::move(socket));
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    LocalSocketSingleInstance later(first.runtime.path());
    QVERIFY(!later.claim(QStringLiteral("rovedizoz://login-callback#through"), {}));
    QTRY_COMPARE(first.starts, QStringList{QStringLiteral("rovedizoz://login-callback#through")});
    QTRY_VERIFY(std::all_of(idle.begin(), idle.end(), [](const auto &socket) {
        return socket->state() == QLocalSocket::UnconnectedState;
    }));
    QCOMPARE(first.starts.size(), 1);
}

void TestSingleInstance::closedListenerIsRecovered()
{
    // Qt closes the server (and removes its socket file) when accepting fails; the instance must listen again.
    Running first;
    QVERIFY(first.claim());
    auto *server = first.instance.findChild<QLocalServer *>();
    QVERIFY(server);
    server->close();
    QVERIFY(!QFile::exists(first.instance.socketPath()));
    QTRY_VERIFY(server->isListening());
    LocalSocketSingleInstance later(first.runtime.path());
    QVERIFY(!later.claim(QStringLiteral("rovedizoz://payment-return#recovered"), {}));
    QTRY_COMPARE(first.starts, QStringList{QStringLiteral("rovedizoz://payment-return#recovered")});
}

QProcess *TestSingleInstance::startHost(const QStringList &args, const QString &session)
{
    auto *process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), qEnvironmentVariable("VELMORA_BIN_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        const QString dir = session + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(dir);
        QFile::setPermissions(dir, kOwnerOnly);
        env.insert(QString::fromLatin1(name), dir);
    }
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(m_program.filePath(QStringLiteral("VELMORA_AI")), args);
    return process;
}

QByteArray TestSingleInstance::outputOf(QProcess *process)
{
    return m_output[process] += process->readAllStandardOutput();
}

bool TestSingleInstance::waitForLine(QProcess *process, const QByteArray &line, int timeoutMs)
{
    return QTest::qWaitFor([&]() { return outputOf(process).split('\n').contains(line); }, timeoutMs);
}

void TestSingleInstance::cleanup()
{
    // A failed check leaves its hosts running; they must not outlive the test.
    for (QProcess *process : findChildren<QProcess *>()) {
        process->kill();
        process->waitForFinished(5000);
        delete process;
    }
    m_output.clear();
}

void TestSingleInstance::secondProcessHandsItsLinkOver()
{
    QTemporaryDir session;
    QProcess *first = startHost({QStringLiteral("rovedizoz://login-callback#first")}, session.path());
    QVERIFY(waitForLine(first, "queued rovedizoz://login-callback#first"));
    QVERIFY(waitForLine(first, "ready "));

    // The running instance registered itself as the link handler, by its absolute path, once its window showed
    // (the stand-in app is ready before its first frame).
    QFile entry(session.filePath(QStringLiteral("XDG_DATA_HOME/applications/velmora-ai.desktop")));
    QTRY_VERIFY(entry.exists());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("Exec=" + m_program.filePath(QStringLiteral("VELMORA_AI")).toUtf8() + " %u\n"));

    // Only the first deep link of a later start is handed over, with its capitals; that start ends with 0.
    QProcess *second = startHost({QStringLiteral("--flag"), QStringLiteral("ROVEDIZOZ://Payment-Return?x=1"),
                                  QStringLiteral("rovedizoz://login-callback#ignored")},
                                 session.path());
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(waitForLine(first, "pushed ROVEDIZOZ://Payment-Return?x=1"));

    // A start without a link ends too and hands nothing over: the next line the app sees is the one after it.
    QProcess *bare = startHost({}, session.path());
    QVERIFY(bare->waitForFinished(20000));
    QCOMPARE(bare->exitCode(), 0);
    QProcess *third = startHost({QStringLiteral("rovedizoz://checkout-return")}, session.path());
    QVERIFY(third->waitForFinished(20000));
    QCOMPARE(third->exitCode(), 0);
    QVERIFY(waitForLine(first, "pushed rovedizoz://checkout-return"));
    QVERIFY(!outputOf(first).contains("ignored"));

    // After a crash the next start becomes the running instance (the lock and socket left behind are stale).
    first->kill();
    QVERIFY(first->waitForFinished(10000));
    QProcess *restarted = startHost({QStringLiteral("rovedizoz://login-callback#again")}, session.path());
    QVERIFY(waitForLine(restarted, "queued rovedizoz://login-callback#again"));
    restarted->kill();
    QVERIFY(restarted->waitForFinished(10000));
}

void TestSingleInstance::simultaneousStartsLoseNoLink()
{
    // Two starts at once: whichever wins the lock runs, the other hands over; both links arrive at the winner.
    QTemporaryDir session;
    QProcess *a = startHost({QStringLiteral("rovedizoz://login-callback#a")}, session.path());
    QProcess *b = startHost({QStringLiteral("rovedizoz://payment-return#b")}, session.path());
    QProcess *ended = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((ended = a->state() == QProcess::NotRunning ? a
                                     : b->state() == QProcess::NotRunning ? b
                                                                         : nullptr),
                             20000);
    QCOMPARE(ended->exitCode(), 0);
    QProcess *running = ended == a ? b : a;
    QVERIFY(running->state() == QProcess::Running);
    QVERIFY(QTest::qWaitFor(
        [&]() {
            const QByteArray seen = outputOf(running);
            return seen.contains(" rovedizoz://login-callback#a\n") && seen.contains(" rovedizoz://payment-return#b\n");
        },
        20000));
    running->kill();
    QVERIFY(running->waitForFinished(10000));
}

void TestSingleInstance::linkOpenersReachTheRunningProgram_data()
{
    QTest::addColumn<QStringList>("opener"); // the program and its arguments before the link
    // What a browser hands a link to: xdg-open, in its generic mode when no known desktop runs (it reads the
    // entry's Exec itself and runs its first word), and GLib's gio.
    QTest::newRow("xdg-open, generic mode") << QStringList{QStringLiteral("xdg-open")};
    QTest::newRow("gio open") << QStringList{QStringLiteral("gio"), QStringLiteral("open")};
}

void TestSingleInstance::linkOpenersReachTheRunningProgram()
{
    QFETCH(QStringList, opener);
    const QString program = QStandardPaths::findExecutable(opener.constFirst());
    if (program.isEmpty())
        QSKIP(qPrintable(opener.constFirst() + QStringLiteral(" is not installed (scripts/setup installs it)")));
    QTemporaryDir session;
    QProcess *running = startHost({}, session.path());
    QVERIFY(waitForLine(running, "ready "));
    // The program registers its entry once its window's first frame is on screen, which may come a moment after
    // the app is ready: the handler named in the list is the last thing it writes.
    const QString mimeapps = session.path() + QStringLiteral("/XDG_CONFIG_HOME/mimeapps.list");
    QVERIFY(positive_wait::until([&]() {
        QFile list(mimeapps);
        return list.open(QIODevice::ReadOnly) && list.readAll().contains("x-scheme-handler/rovedizoz=");
    }));

    // The entry the running program registered at its start, in its private XDG folders, does the rest.
    const QString link = QStringLiteral("rovedizoz://payment-return?session=a%20b");
    QProcess open;
    QProcessEnvironment env = running->processEnvironment();
    for (const char *desktop :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
          "MATE_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP", "DESKTOP"})
        env.remove(QString::fromLatin1(desktop));
    // xdg-open asks for a link's handler only where there is a display; the program it starts runs offscreen.
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    open.setProcessEnvironment(env);
    open.setProcessChannelMode(QProcess::MergedChannels);
    open.start(program, opener.mid(1) << link);
    QVERIFY(open.waitForFinished(30000));
    QVERIFY2(open.exitStatus() == QProcess::NormalExit && open.exitCode() == 0, open.readAll().constData());
    QVERIFY2(waitForLine(running, "pushed " + link.toUtf8()), outputOf(running).constData());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
