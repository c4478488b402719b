#pragma once

#include <memory>

namespace host {

// The system's font configuration read on a thread of its own while the start goes on. Reading it (on Linux every
// file of /etc/fonts and the font caches) took longer than anything else on the way to the first frame, which has
// no text: the app's first use of fonts, after that frame, then finds it read. Should the app come first, it reads
// the configuration itself, as it would without this.
class FontWarmUp
{
public:
    /// Waits for the thread.
    virtual ~FontWarmUp() = default;
};

/// Starts reading at once.
[[nodiscard]] std::unique_ptr<FontWarmUp> startFontWarmUp();

} // namespace host
