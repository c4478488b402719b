#include "services/pdf/DesktopFolder.h"

#include "core/Clock.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <chrono>
#include <memory>

namespace {

// xdg-user-dir is a tiny shell script; a session whose tool hangs must not stop the save for long.
constexpr std::chrono::milliseconds kToolLimit{5000};

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Wakes the caller when the tool ends, fails to start or is stopped by the time limit.
class ToolWatcher : public QObject
{
    Q_OBJECT
public:
    explicit ToolWatcher(QProcess *process)
    {
        connect(process, &QProcess::finished, this, &ToolWatcher::ended);
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                Q_EMIT ended();
        });
    }
Q_SIGNALS:
    void ended();
};

QString joined(const QString &folder, const char *a, const char *b = nullptr)
{
    QString path = QDir(folder).filePath(QString::fromLatin1(a));
    if (b)
        path = QDir(path).filePath(QString::fromLatin1(b));
    return path;
}

} // namespace

QCoro::Task<std::optional<QString>> DesktopFolder::sessionDesktop(QProcessEnvironment environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProgram(QStringLiteral("xdg-user-dir"));
    process->setArguments({QStringLiteral("DESKTOP")});
    process->setStandardInputFile(QProcess::nullDevice());
    ToolWatcher watcher(process.get());
    QPointer<QProcess> guarded(process.get());
    const std::unique_ptr<ClockTimer> limit = Clock::instance().startTimer(kToolLimit, false, process.get(), [guarded]() {
        if (guarded)
            guarded->kill();
    });
    process->start();
    if (process->state() != QProcess::NotRunning || process->error() != QProcess::FailedToStart)
        co_await qCoro(&watcher, &ToolWatcher::ended);
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0 ||
        process->error() == QProcess::FailedToStart)
        co_return std::nullopt;
    const QString printed = QString::fromLocal8Bit(process->readAllStandardOutput()).trimmed();
    if (printed.isEmpty())
        co_return std::nullopt;
    co_return printed;
}

QString DesktopFolder::fallback(Fallbacks fallbacks, const QProcessEnvironment &environment)
{
    const QString home = environment.value(QStringLiteral("HOME"));
    if (!home.isEmpty() && isFolder(joined(home, "Desktop")))
        return joined(home, "Desktop");

    // The profile folder as this computer has it: a session without USERPROFILE (any Linux one) has its HOME, so a
    // document still lands beside the user's own files rather than in a folder cleared at the next start.
    QString profile = environment.value(QStringLiteral("USERPROFILE"));
    if (profile.isEmpty())
        profile = home;
    if (fallbacks == Fallbacks::Reports) {
        if (profile.isEmpty())
            return QDir::tempPath();
        return isFolder(joined(profile, "Desktop")) ? joined(profile, "Desktop") : profile;
    }

    QString oneDrive;
    for (const char *name : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"}) {
        oneDrive = environment.value(QString::fromLatin1(name));
        if (!oneDrive.isEmpty())
            break;
    }
    QStringList candidates;
    if (!oneDrive.isEmpty())
        candidates << joined(oneDrive, "Desktop");
    if (!profile.isEmpty())
        candidates << joined(profile, "OneDrive", "Desktop") << joined(profile, "Desktop") << joined(profile, "Documents");
    for (const QString &candidate : candidates)
        if (isFolder(candidate))
            return candidate;
    return QDir::tempPath();
}

QCoro::Task<QString> DesktopFolder::locate(Fallbacks fallbacks, QProcessEnvironment environment)
{
    const std::optional<QString> named = co_await sessionDesktop(environment);
    if (named && isFolder(*named))
        co_return *named;
    co_return fallback(fallbacks, environment);
}

#include "DesktopFolder.moc"
