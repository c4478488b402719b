/*
 * Answers the title-bar theme request with an object that ignores the window.
 */
#include "platform/linux/WindowManagerTitleBar.h"

namespace host {

std::unique_ptr<TitleBarTheme> followSystemTitleBarTheme(QWidget *)
{
    return std::make_unique<WindowManagerTitleBar>();
}

} // namespace host
