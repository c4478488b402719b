#include "platform/linux/LocalSocketSingleInstance.h"

#include "core/CopyDataFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace host {
namespace {

// How long a later start keeps trying to reach an instance that holds the lock but does not listen yet.
constexpr int kHandOverAttempts = 50;
constexpr unsigned long kHandOverRetryMs = 100;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 5000;
// How often the running instance checks that it still listens.
constexpr int kListenWatchMs = 1000;

QString privateFolder(const QString &runtimeFolder)
{
    const QString base =
        runtimeFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : runtimeFolder;
    if (base.isEmpty())
        return {};
    QDir dir(base);
    const QString name = QString::fromLatin1(LocalSocketSingleInstance::kFolderName);
    // A start at the same moment may make the folder between the look and the mkdir: its failing then is no
    // reason to run as a second instance; the checks below decide whether what is there can be used.
    if (!dir.exists(name))
        dir.mkdir(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QFileInfo info(dir.filePath(name));
    // Only a real folder of this user, closed to others, holds the lock and the socket.
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid() ||
        (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)))
        return {};
    return info.absoluteFilePath();
}

} // namespace

LocalSocketSingleInstance::LocalSocketSingleInstance(QString runtimeFolder)
    : m_folder(privateFolder(runtimeFolder))
{
}

LocalSocketSingleInstance::~LocalSocketSingleInstance()
{
    // The server goes (and removes its socket file) before the lock that entitles it to listen.
    delete m_server;
    m_server = nullptr;
    m_lock.reset();
}

QString LocalSocketSingleInstance::socketPath() const
{
    return m_folder.isEmpty() ? QString() : m_folder + QStringLiteral("/SingleInstance.socket");
}

bool LocalSocketSingleInstance::claim(const QString &deepLink, LaterStart onLaterStart)
{
    m_onLaterStart = std::move(onLaterStart);
    // Without a private folder there is no safe place for a lock: run as the instance, like a process whose
    // mutex could not be made.
    if (m_folder.isEmpty())
        return true;

    m_lock = std::make_unique<QLockFile>(m_folder + QStringLiteral("/SingleInstance.lock"));
    // Never stale by age: a running instance keeps its lock for days. A lock whose process is gone is still
    // taken over, since QLockFile checks the owner's process id.
    m_lock->setStaleLockTime(0);

    for (int attempt = 0; attempt < kHandOverAttempts; ++attempt) {
        if (m_lock->tryLock(0)) {
            listen();
            return true;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            // The folder cannot hold a lock at all; nobody else can be holding one there either.
            m_lock.reset();
            return true;
        }
        if (handOver(deepLink))
            return false;
        QThread::msleep(kHandOverRetryMs);
    }
    // The instance that holds the lock never answered: the link is dropped, as when no window can be found.
    m_lock.reset();
    return false;
}

void LocalSocketSingleInstance::setFrameTimeout(std::chrono::milliseconds timeout)
{
    m_frameTimeout = timeout;
}

void LocalSocketSingleInstance::listen()
{
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, &LocalSocketSingleInstance::accept);
    keepListening();
    auto *watch = new QTimer(this);
    watch->setInterval(kListenWatchMs);
    connect(watch, &QTimer::timeout, this, &LocalSocketSingleInstance::keepListening);
    watch->start();
}

void LocalSocketSingleInstance::keepListening()
{
    if (m_server->isListening())
        return;
    if (!m_server->listen(socketPath())) {
        // We hold the lock, so a socket file left behind belongs to an instance that is gone (or to this one,
        // closed by a failed accept). Should listening still fail, the watch tries again.
        QLocalServer::removeServer(socketPath());
        if (!m_server->listen(socketPath()))
            return;
    }
    // The socket is made straight in the folder, which only this user can enter, and closed to others after it.
    // Qt's own access option would make it in a new folder of a random name first (seeding Qt's random generator
    // from the processor, a good part of a millisecond before the first frame) only to rename it here.
    QFile::setPermissions(socketPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void LocalSocketSingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Qt reads ahead into its buffer; the bound keeps an oversized frame from being buffered past the header
        // and the largest payload.
        socket->setReadBufferSize(CopyDataFrame::kHeaderBytes + CopyDataFrame::kMaxPayloadBytes);
        // A real later start writes its frame at once; the oldest connection is the one nearest its deadline.
        if (m_open.size() >= kMaxOpenConnections)
            drop(m_open.constFirst());
        m_open.append(socket);
        QTimer::singleShot(m_frameTimeout, socket, [this, socket]() { drop(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket]() {
            readFrom(socket);
            finish(socket, QString());
        });
        readFrom(socket);
    }
}

void LocalSocketSingleInstance::readFrom(QLocalSocket *socket)
{
    if (!m_open.contains(socket) || socket->bytesAvailable() < CopyDataFrame::kHeaderBytes)
        return;
    const CopyDataFrame::Header header = CopyDataFrame::readHeader(socket->peek(CopyDataFrame::kHeaderBytes));
    if (!CopyDataFrame::payloadSizeAcceptable(header)) {
        finish(socket, QString());
        return;
    }
    if (socket->bytesAvailable() < CopyDataFrame::kHeaderBytes + qint64(header.payloadBytes))
        return;
    socket->skip(CopyDataFrame::kHeaderBytes);
    const QByteArray payload = socket->read(header.payloadBytes);
    finish(socket, CopyDataFrame::deepLinkOf(header.id, payload));
}

void LocalSocketSingleInstance::finish(QLocalSocket *socket, const QString &deepLink)
{
    // Each later start counts once, whichever of its frame, its refusal or its disconnection comes first.
    if (!m_open.removeOne(socket))
        return;
    socket->abort();
    socket->deleteLater();
    if (m_onLaterStart)
        m_onLaterStart(deepLink);
}

void LocalSocketSingleInstance::drop(QLocalSocket *socket)
{
    // Not a later start that came to its end: nothing to bring forward.
    if (!m_open.removeOne(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

bool LocalSocketSingleInstance::handOver(const QString &deepLink) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    if (!deepLink.isEmpty()) {
        const QByteArray frame = CopyDataFrame::encode(deepLink);
        socket.write(frame);
        while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState)
            if (!socket.waitForBytesWritten(kWriteTimeoutMs))
                break;
    }
    // The running instance reads what the kernel already holds even after this end has closed.
    socket.disconnectFromServer();
    return true;
}

std::unique_ptr<SingleInstance> createSingleInstance()
{
    return std::make_unique<LocalSocketSingleInstance>();
}

} // namespace host
