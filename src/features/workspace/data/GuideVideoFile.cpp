#include "features/workspace/data/GuideVideoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool ownedByUs(const QFileInfo &info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == ::geteuid();
#else
    // The per-user local application-data folder is this user's alone already.
    Q_UNUSED(info);
    return true;
#endif
}

bool holds(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || !ownedByUs(info) || info.size() != bytes.size())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

} // namespace

QString GuideVideoFile::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("Velmora AI/guide"));
}

std::optional<QString> GuideVideoFile::place(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString fileName = QFileInfo(name).fileName();
    if (fileName.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink() || !folderInfo.isDir() || !ownedByUs(folderInfo))
        return std::nullopt;
    if (!QFile::setPermissions(folder, kOwnerOnlyFolder))
        return std::nullopt;

    const QString path = QDir(folder).filePath(fileName);
    if (holds(path, bytes)) {
        QFile::setPermissions(path, kOwnerOnlyFile);
        return path; // the same clip as last time: nothing written
    }

    // QSaveFile writes through a link to its target, so whatever stands at the name goes first.
    const QFileInfo existing(path);
    if (existing.isSymLink() || existing.exists()) {
        if (existing.isDir() && !existing.isSymLink())
            return std::nullopt;
        if (!QFile::remove(path))
            return std::nullopt;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    QFile::setPermissions(path, kOwnerOnlyFile); // inside an owner-only folder already; tidy all the same
    return path;
}
