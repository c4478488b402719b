#include "services/pdf/NewFileWriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Enough for every realistic Desktop; a folder that has them all is treated as unwritable.
constexpr int kMaxCandidates = 10'000;

#ifndef Q_OS_WIN
// A saved document is the user's to pass on, as any program's is: its rights are what the umask leaves of these.
constexpr mode_t kDocumentMode = 0666;

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The whole of bytes into fd, on the disk before it returns true.
bool writeWhole(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        left -= written;
    }
    return ::fsync(fd) == 0;
}

// The new name itself on the disk too, so a crash just after the save still finds the file.
void syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

#endif

// What one way of naming made of the candidates.
struct Placed
{
    enum class Result { Named, AllTaken, Refused } result = Result::Refused;
    QString path;
    int error = 0;
};

// Tries the candidates in order with nameAs, which answers 0 when the file got the name, EEXIST when the name is
// taken (the next one is tried) and any other errno when this way does not work here.
template<typename NameAs>
Placed place(const std::function<QString(int)> &candidate, const NameAs &nameAs)
{
    for (int n = 0; n < kMaxCandidates; ++n) {
        const QString path = candidate(n);
        const int error = nameAs(path);
        if (error == 0)
            return {Placed::Result::Named, path, 0};
        if (error != EEXIST)
            return {Placed::Result::Refused, path, error};
    }
    return {Placed::Result::AllTaken, candidate(0), 0};
}

#ifndef Q_OS_WIN
// A new hidden file of a random name in dir, created with the document's rights (mkstemp's are always 0600);
// -1 with errno set when none can be made.
int createHidden(const QDir &dir, QByteArray *path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".velmora-export-%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                                                      QLatin1Char('0'));
        *path = encoded(dir.filePath(name));
        const int fd = ::open(path->constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kDocumentMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int errnoOf(int result)
{
    return result == 0 ? 0 : errno;
}
#endif

} // namespace

QString NewFileWriter::cutToUtf8Bytes(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                                  ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                  : text.at(i).unicode();
        const qsizetype units = code > 0xFFFF ? 2 : 1;
        const qsizetype width = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += units;
    }
    return text.left(i);
}

std::pair<QString, QString> NewFileWriter::split(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 1)
        return {name.left(dot), name.mid(dot)};
    return {name, QString()};
}

QString NewFileWriter::fitted(const QString &stem, const QString &suffix, const QString &extension)
{
    const qsizetype fixed = suffix.toUtf8().size() + extension.toUtf8().size();
    return cutToUtf8Bytes(stem, qMax<qsizetype>(0, kMaxNameBytes - fixed)) + suffix + extension;
}

#ifdef Q_OS_WIN
// Windows has no unnamed files and no links a user may make: the content goes into a temporary beside the
// document, written through to the disk, and is moved to the first free name by a move that never replaces a file
// (MoveFileExW without MOVEFILE_REPLACE_EXISTING fails on a taken name), so only a complete file gets the name.
NewFileWriter::Outcome NewFileWriter::write(const QString &folder, const QString &name, const Suffix &suffix,
                                            const QByteArray &bytes, Naming)
{
    const auto [stem, extension] = split(name);
    const QDir dir(folder);
    const std::function<QString(int)> candidate = [&](int n) {
        return QDir::toNativeSeparators(dir.filePath(fitted(stem, n == 0 ? QString() : suffix(n), extension)));
    };
    auto systemError = [](DWORD code) { return qt_error_string(int(code)); };

    QString temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = QDir::toNativeSeparators(dir.filePath(
            QStringLiteral(".velmora-export-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))));
        file = CreateFileW(reinterpret_cast<const wchar_t *>(temporary.utf16()), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return {candidate(0), systemError(GetLastError()), Naming::NoReplaceRename};
    }
    if (file == INVALID_HANDLE_VALUE)
        return {candidate(0), systemError(GetLastError()), Naming::NoReplaceRename};
    bool written = true;
    for (qsizetype at = 0; written && at < bytes.size();) {
        DWORD done = 0;
        const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - at, 1 << 30));
        written = WriteFile(file, bytes.constData() + at, chunk, &done, nullptr) && done > 0;
        at += qsizetype(done);
    }
    written = written && FlushFileBuffers(file);
    const DWORD writeError = written ? 0 : GetLastError();
    CloseHandle(file);
    const auto wide = [](const QString &path) { return reinterpret_cast<const wchar_t *>(path.utf16()); };
    if (!written) {
        DeleteFileW(wide(temporary));
        return {candidate(0), systemError(writeError), Naming::NoReplaceRename};
    }
    DWORD moveError = 0;
    const Placed placed = place(candidate, [&](const QString &path) {
        if (MoveFileExW(wide(temporary), wide(path), MOVEFILE_WRITE_THROUGH))
            return 0;
        moveError = GetLastError();
        return moveError == ERROR_ALREADY_EXISTS || moveError == ERROR_FILE_EXISTS ? EEXIST : int(moveError);
    });
    if (placed.result != Placed::Result::Named)
        DeleteFileW(wide(temporary));
    if (placed.result == Placed::Result::AllTaken)
        return {placed.path, QStringLiteral("no free file name in %1").arg(folder), Naming::NoReplaceRename};
    if (placed.result == Placed::Result::Refused)
        return {placed.path, systemError(moveError), Naming::NoReplaceRename};
    return {placed.path, QString(), Naming::NoReplaceRename};
}
#else
NewFileWriter::Outcome NewFileWriter::write(const QString &folder, const QString &name, const Suffix &suffix,
                                            const QByteArray &bytes, Naming first)
{
    const auto [stem, extension] = split(name);
    const QDir dir(folder);
    const std::function<QString(int)> candidate = [&](int n) {
        return dir.filePath(fitted(stem, n == 0 ? QString() : suffix(n), extension));
    };
    const QString noFreeName = QStringLiteral("no free file name in %1").arg(folder);
    auto finished = [&](const Placed &placed, Naming naming) -> Outcome {
        if (placed.result == Placed::Result::AllTaken)
            return {placed.path, noFreeName, naming};
        syncFolder(folder);
        return {placed.path, QString(), naming};
    };

    // The content first, in a file without a name: killed now, the system frees it and nothing is left.
    if (first == Naming::UnnamedLink) {
        const Descriptor unnamed(::open(encoded(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kDocumentMode));
        if (unnamed.get() >= 0) {
            if (!writeWhole(unnamed.get(), bytes))
                return {candidate(0), errorText(errno), Naming::UnnamedLink};
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(unnamed.get());
            const Placed placed = place(candidate, [&](const QString &path) {
                return errnoOf(::linkat(AT_FDCWD, self.constData(), AT_FDCWD, encoded(path).constData(),
                                        AT_SYMLINK_FOLLOW));
            });
            if (placed.result != Placed::Result::Refused)
                return finished(placed, Naming::UnnamedLink);
        }
        // File systems without unnamed files (or without the link to one): a named temporary.
    }

    // A short hidden name beside it (a temporary of the document's own name could pass the 255 bytes).
    QByteArray temporary;
    const Descriptor named(createHidden(dir, &temporary));
    if (named.get() < 0)
        return {candidate(0), errorText(errno), first};
    if (!writeWhole(named.get(), bytes)) {
        const int error = errno;
        ::unlink(temporary.constData());
        return {candidate(0), errorText(error), first};
    }

    if (first <= Naming::NoReplaceRename) {
        const Placed placed = place(candidate, [&](const QString &path) {
            return errnoOf(::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, encoded(path).constData(),
                                       RENAME_NOREPLACE));
        });
        if (placed.result != Placed::Result::Refused) {
            if (placed.result == Placed::Result::AllTaken)
                ::unlink(temporary.constData());
            return finished(placed, Naming::NoReplaceRename);
        }
    }
    if (first <= Naming::HardLink) {
        const Placed placed = place(candidate, [&](const QString &path) {
            return errnoOf(::link(temporary.constData(), encoded(path).constData()));
        });
        if (placed.result != Placed::Result::Refused) {
            ::unlink(temporary.constData());
            return finished(placed, Naming::HardLink);
        }
    }

    // The last resort, for file systems without links or a rename that keeps what is there (some network and
    // FAT drives): the name is claimed empty and the content renamed over the claim. Only here can a crash leave
    // an empty file under the name.
    QString claimError;
    const Placed claimed = place(candidate, [&](const QString &path) {
        const int fd = ::open(encoded(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kDocumentMode);
        if (fd < 0)
            return errno;
        ::close(fd);
        if (::rename(temporary.constData(), encoded(path).constData()) != 0) {
            claimError = errorText(errno);
            ::unlink(encoded(path).constData());  // our empty claim, never someone else's file
        }
        return 0;
    });
    if (claimed.result != Placed::Result::Named || !claimError.isEmpty()) {
        ::unlink(temporary.constData());
        if (claimed.result == Placed::Result::AllTaken)
            return {claimed.path, noFreeName, Naming::Claim};
        return {claimed.path, claimError.isEmpty() ? errorText(claimed.error) : claimError, Naming::Claim};
    }
    syncFolder(folder);
    return {claimed.path, QString(), Naming::Claim};
}
#endif
