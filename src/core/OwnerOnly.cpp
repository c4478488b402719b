#include "core/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

bool OwnerOnly::makeFolders(const QString &base, const QString &relative)
{
    if (!QDir().mkpath(base))
        return false;
    QString path = QDir::cleanPath(base);
    for (const QString &name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + name;
        // Made owner-only from the start, so there is no moment in which another user may look in.
        (void)QDir().mkdir(path, kFolderRights);
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isDir() || !ownedByUs(info) || !QFile::setPermissions(path, kFolderRights))
            return false;
    }
    return true;
}

bool OwnerOnly::ownedByUs(const QFileInfo &info)
{
#ifdef Q_OS_UNIX
    return info.ownerId() == ::geteuid();
#else
    Q_UNUSED(info);
    return true;
#endif
}
