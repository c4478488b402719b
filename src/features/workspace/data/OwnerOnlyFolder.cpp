#include "features/workspace/data/OwnerOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

QString OwnerOnlyFolder::underCache(const QString &name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("Velmora AI/") + name);
}

bool OwnerOnlyFolder::prepare(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir() || !ownedByUs(info))
        return false;
    return QFile::setPermissions(folder, kOwnerOnly);
}

bool OwnerOnlyFolder::clearName(const QString &path)
{
    const QFileInfo existing(path);
    if (!existing.isSymLink() && !existing.exists())
        return true;
    if (existing.isDir() && !existing.isSymLink())
        return false;
    return QFile::remove(path);
}

bool OwnerOnlyFolder::ownedByUs(const QFileInfo &info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == ::geteuid();
#else
    Q_UNUSED(info);
    return true;
#endif
}
