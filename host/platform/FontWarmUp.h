#pragma once

#include <memory>

namespace host {

// The system's font configuration read on a thread of its own while the start goes on. Reading it (on Linux every
// file of /etc/fonts and the font caches) is the longest step before the app's first frame, and nothing else of the
// start needs it: the app's first use of fonts then finds it read.
class FontWarmUp
{
public:
    /// Waits for the thread, as wait() does.
    virtual ~FontWarmUp() = default;

    /// Returns once the configuration is read; called before the app first uses fonts, so that it never reads the
    /// configuration a second time beside the thread.
    virtual void wait() = 0;
};

/// Starts reading at once.
[[nodiscard]] std::unique_ptr<FontWarmUp> startFontWarmUp();

} // namespace host
