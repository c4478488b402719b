/*
 * Puts a clip's bytes under a name in a folder kept to this user and returns the path. The folder
 * is prepared before anything in it is examined; a file already holding the same bytes is reused,
 * otherwise the name is cleared and the clip written anew.
 */
#include "features/workspace/data/GuideVideoFile.h"

#include "core/OwnerOnly.h"
#include "features/workspace/data/OwnerOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool holds(const QString &path, const QByteArray &bytes)
{
    // The link test is needed beside isFile, which also accepts a link to a file. Comparing sizes
    // first avoids reading a file that cannot match.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || !OwnerOnly::ownedByUs(info) || info.size() != bytes.size())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

} // namespace

QString GuideVideoFile::defaultFolder()
{
    return OwnerOnlyFolder::underCache(QStringLiteral("guide"));
}

std::optional<QString> GuideVideoFile::place(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString fileName = QFileInfo(name).fileName();
    if (fileName.isEmpty() || !OwnerOnlyFolder::prepare(folder))
        return std::nullopt;

    const QString path = QDir(folder).filePath(fileName);
    if (holds(path, bytes)) {
        QFile::setPermissions(path, OwnerOnly::kFileRights);
        return path; // the same clip as last time: nothing written
    }

    if (!OwnerOnlyFolder::clearName(path))
        return std::nullopt;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    // QSaveFile writes to a temporary file and commit renames it to the path, so returning after a
    // short write leaves no partial clip under the name.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    QFile::setPermissions(path, OwnerOnly::kFileRights); // inside an owner-only folder already; tidy all the same
    return path;
}
