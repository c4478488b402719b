/*
 * Converts the wide-string local application-data path to a QString, asking for it again on every
 * call.
 */
#include "KnownFolderLocalAppData.h"

#include "platform/windows/AppDataDirectory.h"

namespace host {

QString KnownFolderLocalAppData::path() const
{
    return QString::fromStdWString(win::localAppDataFolder());
}

std::unique_ptr<LocalAppDataFolder> createLocalAppDataFolder()
{
    return std::make_unique<KnownFolderLocalAppData>();
}

} // namespace host
