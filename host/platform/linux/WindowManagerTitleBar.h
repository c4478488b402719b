#pragma once

#include "platform/TitleBarTheme.h"

namespace host {

// The window manager draws and themes the title bar itself: nothing for the host to do.
class WindowManagerTitleBar : public TitleBarTheme
{
};

} // namespace host
