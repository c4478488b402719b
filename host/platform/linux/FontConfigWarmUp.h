#pragma once

#include "platform/FontWarmUp.h"

#include <thread>

namespace host {

// Loads fontconfig's configuration and caches (FcInit) on a thread. Fontconfig keeps one current configuration for
// the process and is safe to call from any thread; Qt's font database takes that configuration when it fills
// itself (two threads loading at once each load one and keep the first).
class FontConfigWarmUp : public FontWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp() override;

private:
    std::thread m_thread;
};

} // namespace host
