#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace host {

// Tells when the system's fonts change (a font installed or removed) while the program runs.
class SystemFontChanges
{
public:
    virtual ~SystemFontChanges() = default;
};

/// Calls `changed` on the UI thread each time the system tells `window` that its fonts changed, for as long as the
/// returned object lives. Where the platform tells no such change, it never calls.
[[nodiscard]] std::unique_ptr<SystemFontChanges> watchSystemFontChanges(QWidget *window, std::function<void()> changed);

} // namespace host
