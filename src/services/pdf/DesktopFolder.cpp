#include "services/pdf/DesktopFolder.h"

#include "core/Clock.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <chrono>
#include <memory>

namespace {

// xdg-user-dir is a tiny shell script; a session whose tool hangs must not stop the save for long.
constexpr std::chrono::milliseconds kToolLimit{5000};

constexpr char kShellFolders[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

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

// The tool's standard output when it ran and ended with 0; nothing when it could not start, failed or was stopped.
QCoro::Task<std::optional<QByteArray>> runTool(QString program, QStringList arguments, QProcessEnvironment environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProgram(program);
    process->setArguments(arguments);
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
    co_return process->readAllStandardOutput();
}

// The registry tool of the system folder, so a reg.exe in the working folder is never the one run.
QString registryTool(const QProcessEnvironment &environment)
{
    const QString systemRoot = environment.value(QStringLiteral("SystemRoot"));
    if (systemRoot.isEmpty())
        return QStringLiteral("reg");
    return QDir::toNativeSeparators(QDir(systemRoot).filePath(QStringLiteral("System32/reg.exe")));
}

// The value of the variable called `name`, compared without regard to case; nothing when it is not set.
std::optional<QString> variable(const QProcessEnvironment &environment, const QString &name)
{
    for (const QString &key : environment.keys())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<QString>> DesktopFolder::sessionDesktop(QProcessEnvironment environment)
{
    // Made before the wait: GCC 12 cannot keep a string literal's array in a coroutine's frame.
    const QString program = QStringLiteral("xdg-user-dir");
    const QStringList arguments{QStringLiteral("DESKTOP")};
    const std::optional<QByteArray> printed = co_await runTool(program, arguments, environment);
    if (!printed)
        co_return std::nullopt;
    const QString named = QString::fromLocal8Bit(*printed).trimmed();
    if (named.isEmpty())
        co_return std::nullopt;
    co_return named;
}

QCoro::Task<std::optional<QString>> DesktopFolder::registryDesktop(QProcessEnvironment environment)
{
    const QString program = registryTool(environment);
    const QStringList arguments{QStringLiteral("query"), QString::fromLatin1(kShellFolders), QStringLiteral("/v"),
                                QStringLiteral("Desktop")};
    const std::optional<QByteArray> printed = co_await runTool(program, arguments, environment);
    if (!printed)
        co_return std::nullopt;
    co_return registryValue(QString::fromLocal8Bit(*printed), environment);
}

std::optional<QString> DesktopFolder::registryValue(const QString &output, const QProcessEnvironment &environment)
{
    static const QRegularExpression line(QStringLiteral("Desktop\\s+REG_(?:EXPAND_)?SZ\\s+(.+)"));
    const QRegularExpressionMatch found = line.match(output);
    if (!found.hasMatch())
        return std::nullopt;
    const QString value = found.captured(1).trimmed();
    static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
    QString expanded;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        expanded += value.mid(from, match.capturedStart() - from);
        expanded += variable(environment, match.captured(1)).value_or(match.captured(0));
        from = match.capturedEnd();
    }
    expanded += value.mid(from);
    return expanded;
}

DesktopFolder::Rules DesktopFolder::hostRules()
{
#ifdef Q_OS_WIN
    return Rules::Windows;
#else
    return Rules::Xdg;
#endif
}

QString DesktopFolder::fallback(Fallbacks fallbacks, const QProcessEnvironment &environment, Rules rules)
{
    const QString home = environment.value(QStringLiteral("HOME"));
    if (rules == Rules::Xdg && !home.isEmpty() && isFolder(joined(home, "Desktop")))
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

QCoro::Task<QString> DesktopFolder::locate(Fallbacks fallbacks, QProcessEnvironment environment, Rules rules)
{
    std::optional<QString> named;
    if (rules == Rules::Xdg)
        named = co_await sessionDesktop(environment);
    else if (fallbacks == Fallbacks::PdfExport)
        named = co_await registryDesktop(environment);
    if (named && isFolder(*named))
        co_return QDir::toNativeSeparators(*named);
    co_return QDir::toNativeSeparators(fallback(fallbacks, environment, rules));
}

#include "DesktopFolder.moc"
