#include "platform/FontWarmUp.h"

namespace host {
namespace {

// Qt's font database on Windows asks the system's font service, which has nothing to read ahead.
class NoFontWarmUp : public FontWarmUp
{
};

} // namespace

std::unique_ptr<FontWarmUp> startFontWarmUp()
{
    return std::make_unique<NoFontWarmUp>();
}

} // namespace host
