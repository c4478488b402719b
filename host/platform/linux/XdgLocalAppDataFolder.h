#pragma once

#include "platform/LocalAppDataFolder.h"

namespace host {

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute (as the base-directory rules say).
class XdgLocalAppDataFolder : public LocalAppDataFolder
{
public:
    [[nodiscard]] QString path() const override;
};

} // namespace host
