#pragma once

#include "core/BoundedJson.h"
#include "core/JsonReaders.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The file of one recording in one of the override folders: its path, the atomic write and the read. Shared by
// the transcript and summary stores, which never fail towards their callers.
//
// A read takes only a regular file of at most kMaxBytes, and looks before it opens: whatever else stands at the
// name (a FIFO, which would block the open for good; a link to a device such as /dev/zero, which never ends; a
// file of gigabytes) is treated as no correction and left where it is, never opened or read. Reads are safe on any
// thread.
class OverrideFile
{
public:
    /// Far more than a two-hour meeting's corrected transcript or a summary with its picture takes.
    static constexpr qint64 kMaxBytes = 32LL << 20;

    /// What one read did, for a test's watcher: whether the file was opened, and how many bytes were read of it.
    struct ReadReport
    {
        QString path;
        bool opened = false;
        qint64 bytesRead = 0;
    };
    using ReadWatcher = std::function<void(const ReadReport &report)>;
    /// Tells watcher of every read from now on, on the reading thread (empty: nobody); gives back the one before.
    static ReadWatcher setReadWatcherForTesting(ReadWatcher watcher);

    /// <roaming folder>/Velmora AI/<folder>/<recording id>.json, every character of the id outside
    /// [A-Za-z0-9._-] replaced by "_" (so no id reaches outside the folder); an id past kMaxIdLength characters
    /// is cut there and followed by the first 16 hex digits of its SHA-256, so a long id neither overruns the
    /// file system's name limit nor shares a file with another that starts the same. The folder is created.
    [[nodiscard]] static QString path(const QString &folder, const QString &recordingId);
    /// Only the file name that path() gives, without the folder.
    [[nodiscard]] static QString fileName(const QString &recordingId);
    static constexpr qsizetype kMaxIdLength = 100;

    /// Writes the object (compact, UTF-8 unescaped) in place of the file, all at once: a crash or a full disk on
    /// the way leaves the previous file as it was. False when it could not be written.
    static bool write(const QString &path, const json::Json &object);
    /// The file's bytes when it is a regular file of at most kMaxBytes, else nothing (see above).
    [[nodiscard]] static std::optional<QByteArray> readBytes(const QString &path);
    /// The file decoded within bounds when readBytes takes it and it decodes to an object.
    [[nodiscard]] static std::optional<BoundedJson::Result> readBounded(const QString &path,
                                                                        const BoundedJson::Bounds &bounds);
    /// The bounds a correction file is read within: the AI result's counts, but its texts whole (they are the
    /// user's own, typed or kept from the cloud's, and the file's size bounds them already).
    [[nodiscard]] static BoundedJson::Bounds bounds();
    /// The file read within bounds(), without the account of what they left out.
    [[nodiscard]] static std::optional<json::Json> readObject(const QString &path);

    /// The time of a save: local time with its UTC offset and milliseconds (2024-05-01T10:20:30.123+09:00), so it
    /// still compares right after a change of time zone.
    [[nodiscard]] static QString savedAtNow();
    /// A saved time read back as local time; a text without an offset (older files) is local time already.
    [[nodiscard]] static std::optional<QDateTime> readSavedAt(const json::Json &file);

    /// Makes the next write stop after this many bytes without replacing the file, as a crash would (tests);
    /// negative turns it off.
    static void interruptNextWriteForTesting(qint64 afterBytes);
};
