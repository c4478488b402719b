#pragma once

#include "platform/SystemFontChanges.h"

namespace host {

// Qt follows fontconfig's changes by itself: nothing for the host to watch.
class UnwatchedFontChanges : public SystemFontChanges
{
};

} // namespace host
