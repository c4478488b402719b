#pragma once

#include "platform/SingleInstance.h"

#include <QObject>
#include <QSet>
#include <QString>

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

private:
    void listen();
    void accept();
    void readFrom(QLocalSocket *socket);
    void finish(QLocalSocket *socket, const QString &deepLink);
    bool handOver(const QString &deepLink) const;

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QSet<QLocalSocket *> m_open;  // connections whose frame has not been dealt with yet
    LaterStart m_onLaterStart;
};

} // namespace host
