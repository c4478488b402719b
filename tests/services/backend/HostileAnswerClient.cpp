// The backend client in a process of its own, for TestHostileAnswers: it runs the calls named on its command line
// at once against the given server, with its main thread as busy as a UI thread laying out a long list, and
// prints how each ended and the process's peak resident memory. Run under a limit on its address space, a client
// that lets answers pile up ends with bad_alloc instead of taking the machine's memory.
//
//   hostile-answer-client BASE_URL FOLDER KIND...     KIND: rpc, function, fetch or file
#include "services/backend/BackendClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;

namespace {

// What an outside fetch and a download to a file may take here: the fetch a data answer's worth, the file more
// than all four answers in memory would be, so a file kept in memory would show.
constexpr qint64 kFetchLimit = BackendTransport::kDataAnswerLimit;
constexpr qint64 kFileLimit = 256LL << 20;

QByteArray kindName(BackendError::Kind kind)
{
    switch (kind) {
    case BackendError::Kind::Http: return "Http";
    case BackendError::Kind::Timeout: return "Timeout";
    case BackendError::Kind::Network: return "Network";
    case BackendError::Kind::Malformed: return "Malformed";
    case BackendError::Kind::Auth: return "Auth";
    }
    return "?";
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

QCoro::Task<> run(BackendClient *client, QByteArray kind, QString folder, int index, int *running)
{
    QByteArray outcome;
    try {
        TransferOptions options;
        options.timeout = 120s;
        if (kind == "rpc") {
            (void)co_await client->rpc(QStringLiteral("endless"), json::Json::object(), 120s);
        } else if (kind == "function") {
            (void)co_await client->invokeFunction(QStringLiteral("endless"), json::Json::object(), options);
        } else if (kind == "fetch") {
            options.maxBytes = kFetchLimit;
            (void)co_await client->fetch(QUrl(client->baseUrl() + QStringLiteral("/outside/picture.png")), options);
        } else if (kind == "file") {
            options.maxBytes = kFileLimit;
            co_await client->fetchToFile(QUrl(client->baseUrl() + QStringLiteral("/outside/audio.m4a")),
                                         QDir(folder).filePath(QStringLiteral("audio-%1.m4a").arg(index)), options);
        }
        outcome = "ok";
    } catch (const BackendError &e) {
        outcome = "error " + kindName(e.kind());
    }
    std::printf("%s %s\n", kind.constData(), outcome.constData());
    std::fflush(stdout);
    if (--*running == 0)
        QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: hostile-answer-client BASE_URL FOLDER KIND...\n");
        return 2;
    }
    BackendClient client(args.at(1), QStringLiteral("anon-key"));
    // The UI thread at work: 200 ms of every 250 taken by something else than the network (a layout, a decode).
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, []() { QThread::msleep(200); });
    busy.start(250);

    int running = int(args.size()) - 3;
    std::vector<QCoro::Task<>> calls;
    for (int i = 3; i < args.size(); ++i)
        calls.push_back(run(&client, args.at(i).toLatin1(), args.at(2), i, &running));
    app.exec();
    std::printf("vmhwm_kb %lld\n", static_cast<long long>(peakResidentKb()));
    return 0;
}
