/*
 * Picks and readies the place for cache files: prepare sees to the folders, then clearName frees
 * one name there, and false from either means no writing.
 */
#include "features/workspace/data/OwnerOnlyFolder.h"

#include "core/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

} // namespace

QString OwnerOnlyFolder::underCache(const QString &name)
{
    return QDir(cacheFolder()).filePath(QStringLiteral("Velmora AI/") + name);
}

bool OwnerOnlyFolder::prepare(const QString &folder)
{
    // Below the cache every folder from the app's own down is ours; elsewhere only the folder itself.
    const QString cache = cacheFolder();
    const QString relative = QDir(cache).relativeFilePath(folder);
    // For <cache>/Velmora AI/audio the relative path is "Velmora AI/audio", so both levels are
    // handed over; "../x" or a path on another Windows drive falls through.
    if (!cache.isEmpty() && relative != QLatin1String(".") && !relative.startsWith(QLatin1String(".."))
        && !QDir::isAbsolutePath(relative))
        return OwnerOnly::makeFolders(cache, relative);
    // A trailing slash would leave fileName() empty, so the path is cleaned first.
    const QFileInfo info(QDir::cleanPath(folder));
    return OwnerOnly::makeFolders(info.path(), info.fileName());
}

bool OwnerOnlyFolder::clearName(const QString &path)
{
    const QFileInfo existing(path);
    // exists() follows links and is false for a dangling one, hence the separate link test.
    if (!existing.isSymLink() && !existing.exists())
        return true;
    if (existing.isDir() && !existing.isSymLink())
        return false;
    return QFile::remove(path);
}
