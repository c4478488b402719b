/*
 * Supplies a font-change watcher that ignores the window and drops the callback uncalled.
 */
#include "platform/linux/UnwatchedFontChanges.h"

namespace host {

std::unique_ptr<SystemFontChanges> watchSystemFontChanges(QWidget *, std::function<void()>)
{
    return std::make_unique<UnwatchedFontChanges>();
}

} // namespace host
