#pragma once

#include "platform/ProcessStart.h"

namespace host {

// The Windows program's first steps: libraries only from its own folder and System32 (a DLL planted beside a
// document it was started for is never loaded), the console of the process that started it when there is one,
// and the entry arguments from the UTF-16 command line.
class Win32ProcessStart : public ProcessStart
{
public:
    void prepare() override;
    [[nodiscard]] QByteArrayList entryArguments(int argc, const char *const *argv) const override;
};

} // namespace host
