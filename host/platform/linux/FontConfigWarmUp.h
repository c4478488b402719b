#pragma once

#include "platform/FontWarmUp.h"

#include <thread>

namespace host {

// Loads fontconfig's configuration and caches (FcInit) on a thread. Fontconfig keeps one current configuration for
// the process and is safe to call from any thread; Qt's font database takes that configuration when it fills
// itself, instead of loading its own.
class FontConfigWarmUp : public FontWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp() override;

    void wait() override;

private:
    std::thread m_thread;
};

} // namespace host
