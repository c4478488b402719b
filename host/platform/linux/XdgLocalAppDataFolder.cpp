#include "platform/linux/XdgLocalAppDataFolder.h"

#include <QDir>

namespace host {

QString XdgLocalAppDataFolder::path() const
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(dataHome))
        return QDir::cleanPath(dataHome);
    // No HOME, or a relative one, is no folder of this user; QDir::homePath() would answer "/" instead.
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home))
        return {};
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

std::unique_ptr<LocalAppDataFolder> createLocalAppDataFolder()
{
    return std::make_unique<XdgLocalAppDataFolder>();
}

} // namespace host
