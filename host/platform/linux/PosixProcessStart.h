#pragma once

#include "platform/ProcessStart.h"

namespace host {

// Libraries come by the program's run path and the system's; a terminal that started the program is its own.
class PosixProcessStart : public ProcessStart
{
public:
    void prepare() override {}
    [[nodiscard]] QByteArrayList entryArguments(int argc, const char *const *argv) const override;
};

} // namespace host
