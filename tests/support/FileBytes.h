#pragma once

// A file's bytes read or planted by a test: what a store wrote, or a damaged file for it to read.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace file_bytes {

/// Whether files have POSIX owners, permission bits and links a write goes through. On Windows the user's own
/// folders are closed to others by their ACL and QFile::link makes a shortcut file, so those checks are Linux's.
#ifdef Q_OS_UNIX
inline constexpr bool kPosixFiles = true;
#else
inline constexpr bool kPosixFiles = false;
#endif

/// Everything in the file; empty when it cannot be opened.
[[nodiscard]] inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes the bytes as the whole file (a failed open fails the test).
inline void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

} // namespace file_bytes
