#include "platform/linux/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace host {

FontConfigWarmUp::FontConfigWarmUp() : m_thread([]() { FcInit(); })
{
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<FontWarmUp> startFontWarmUp()
{
    return std::make_unique<FontConfigWarmUp>();
}

} // namespace host
