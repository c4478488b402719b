#pragma once

#include "platform/SingleInstance.h"

#include <QObject>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace host {

// One instance per user session with a QLockFile, and the hand-over over a user-only QLocalServer, both in a
// private folder of the user's runtime directory. A later start sends one copy-data frame (or nothing, when it
// has no link) and closes; the running instance reads the header first, refuses an oversized payload without
// reading it, and checks the frame by the copy-data rules.
//
// A lock left by a crashed instance is taken over (its process is gone), and so is its socket file. A later start
// that finds the lock held but nobody listening yet (the running instance is still starting, or just ending)
// retries for a few seconds, taking the lock itself if it comes free.
//
// Connections cost the running instance a descriptor each, so only a few are held at once (a new one pushes out
// the oldest), and one that brings no complete frame in time is dropped without counting as a later start. The
// instance never stops listening: should the server close (Qt closes it when accepting fails, as when descriptors
// run out), a watch puts the socket back.
class LocalSocketSingleInstance : public QObject, public SingleInstance
{
    Q_OBJECT
public:
    static constexpr char kFolderName[] = "com.velmora.ai.desktop.windows";

    /// `runtimeFolder` is the user's runtime directory; empty for the default ($XDG_RUNTIME_DIR).
    explicit LocalSocketSingleInstance(QString runtimeFolder = {});
    ~LocalSocketSingleInstance() override;

    [[nodiscard]] bool claim(const QString &deepLink, LaterStart onLaterStart) override;

    [[nodiscard]] QString socketPath() const;

    /// How long a connection may take to bring its frame; the default suits a later start on the same machine.
    void setFrameTimeout(std::chrono::milliseconds timeout);

    static constexpr int kMaxOpenConnections = 16;

private:
    void listen();
    void accept();
    void readFrom(QLocalSocket *socket);
    void finish(QLocalSocket *socket, const QString &deepLink);
    void drop(QLocalSocket *socket);
    void keepListening();
    bool handOver(const QString &deepLink) const;

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QList<QLocalSocket *> m_open;  // connections whose frame has not been dealt with yet, oldest first
    std::chrono::milliseconds m_frameTimeout{1500};
    LaterStart m_onLaterStart;
};

} // namespace host
