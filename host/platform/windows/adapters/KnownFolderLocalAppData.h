#pragma once

#include "platform/LocalAppDataFolder.h"

namespace host {

// The user's local application-data folder (FOLDERID_LocalAppData).
class KnownFolderLocalAppData : public LocalAppDataFolder
{
public:
    [[nodiscard]] QString path() const override;
};

} // namespace host
