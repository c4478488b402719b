/*
 * Runs FcInit on a thread the constructor starts; the destructor joins it and so blocks until
 * loading ends.
 */
#include "platform/linux/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace host {

FontConfigWarmUp::FontConfigWarmUp() : m_thread([]() { FcInit(); })
{
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    m_thread.join();
}

std::unique_ptr<FontWarmUp> startFontWarmUp()
{
    return std::make_unique<FontConfigWarmUp>();
}

} // namespace host
