#include "features/workspace/data/OverrideFile.h"

#include "core/Clock.h"
#include "core/OwnerOnly.h"
#include "core/RoamingFolder.h"
#include "features/workspace/domain/AiResultCut.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <mutex>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

qint64 g_interruptAfter = -1;

std::mutex g_watcherMutex;
OverrideFile::ReadWatcher g_watcher;

void report(const QString &path, bool opened, qint64 bytesRead)
{
    OverrideFile::ReadWatcher watcher;
    {
        const std::lock_guard lock(g_watcherMutex);
        watcher = g_watcher;
    }
    if (watcher)
        watcher({path, opened, bytesRead});
}

#ifndef Q_OS_WIN
bool takes(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_size <= OverrideFile::kMaxBytes;
}

// At most kMaxBytes of fd, and whether it ended there: a file that grew past the bound since its size was looked at
// is refused like one that was past it.
std::optional<QByteArray> readWhole(int fd, qint64 size, qint64 *readSoFar)
{
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 room = qint64(bytes.size()) - done;
        if (room == 0) {
            if (done > OverrideFile::kMaxBytes)
                return std::nullopt;
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, qsizetype(OverrideFile::kMaxBytes) + 1));
            if (qint64(bytes.size()) == done)
                return std::nullopt;
            continue;
        }
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(room));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
        *readSoFar = done;
    }
    if (done > OverrideFile::kMaxBytes)
        return std::nullopt;
    bytes.truncate(qsizetype(done));
    return bytes;
}
#endif

} // namespace

OverrideFile::ReadWatcher OverrideFile::setReadWatcherForTesting(ReadWatcher watcher)
{
    const std::lock_guard lock(g_watcherMutex);
    return std::exchange(g_watcher, std::move(watcher));
}

QString OverrideFile::fileName(const QString &recordingId)
{
    static const QRegularExpression kOutside(QStringLiteral("[^A-Za-z0-9._-]"));
    QString name = recordingId.left(kMaxIdLength).replace(kOutside, QStringLiteral("_"));
    // Ids up to the bound keep the names files already have, so no saved correction is lost.
    if (recordingId.size() > kMaxIdLength)
        name += QString::fromLatin1(
            QCryptographicHash::hash(recordingId.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return name + QStringLiteral(".json");
}

QString OverrideFile::path(const QString &folder, const QString &recordingId)
{
    return RoamingFolder::folder(folder) + QLatin1Char('/') + fileName(recordingId);
}

bool OverrideFile::write(const QString &path, const json::Json &object)
{
    const QByteArray bytes = json::dump(object);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner-only also where an earlier run left the file readable to others: QSaveFile keeps a file's rights.
    (void)file.setPermissions(OwnerOnly::kFileRights);
    if (g_interruptAfter >= 0) {
        const qint64 cut = std::min<qint64>(g_interruptAfter, bytes.size());
        g_interruptAfter = -1;
        (void)file.write(bytes.left(cut));
        return false;  // never committed: the temporary file is dropped, as after a crash
    }
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

#ifdef Q_OS_WIN
// Windows puts no FIFO or device under a name in a user's folder: a regular file within the bound is opened as
// named, and one that grew past the bound since its size was looked at is refused like one that was past it.
std::optional<QByteArray> OverrideFile::readBytes(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || info.size() > kMaxBytes || !file.open(QIODevice::ReadOnly)) {
        report(path, false, 0);
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxBytes + 1);
    report(path, true, bytes.size());
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxBytes)
        return std::nullopt;
    return bytes;
}
#else
std::optional<QByteArray> OverrideFile::readBytes(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A look first, by the name: nothing but a regular file within the bound is opened at all.
    struct stat named{};
    if (::stat(name.constData(), &named) != 0 || !takes(named)) {
        report(path, false, 0);
        return std::nullopt;
    }
    // The name may be given to something else between the look and the open: the open never waits (a FIFO put
    // there in between), and what was opened is looked at again.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        report(path, false, 0);
        return std::nullopt;
    }
    struct stat opened{};
    qint64 read = 0;
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &opened) == 0 && takes(opened))
        bytes = readWhole(fd, qint64(opened.st_size), &read);
    ::close(fd);
    report(path, true, read);
    return bytes;
}
#endif

std::optional<BoundedJson::Result> OverrideFile::readBounded(const QString &path, const BoundedJson::Bounds &bounds)
{
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    std::optional<BoundedJson::Result> read = BoundedJson::parse(*bytes, bounds);
    if (!read || !read->value.is_object())
        return std::nullopt;
    return read;
}

BoundedJson::Bounds OverrideFile::bounds()
{
    BoundedJson::Bounds b = AiResultCut::bounds({});
    b.maxText = kMaxBytes;
    b.maxLiteralBytes = kMaxBytes;
    return b;
}

std::optional<json::Json> OverrideFile::readObject(const QString &path)
{
    std::optional<BoundedJson::Result> read = readBounded(path, bounds());
    if (!read)
        return std::nullopt;
    return std::move(read->value);
}

QString OverrideFile::savedAtNow()
{
    const QDateTime now = Clock::instance().now().toLocalTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> OverrideFile::readSavedAt(const json::Json &file)
{
    const json::Json &value = json::at(file, "savedAt");
    if (!value.is_string())
        return std::nullopt;
    const QString text = json::qstr(value.get<std::string>());
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time.toLocalTime();
}

void OverrideFile::interruptNextWriteForTesting(qint64 afterBytes)
{
    g_interruptAfter = afterBytes;
}
