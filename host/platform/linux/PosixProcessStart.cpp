/*
 * Leaves the argument conversion to the shared entryArgumentsUtf8 and provides the factory for
 * this platform's process start.
 */
#include "platform/linux/PosixProcessStart.h"

#include "core/EntryArguments.h"

namespace host {

QByteArrayList PosixProcessStart::entryArguments(int argc, const char *const *argv) const
{
    return entryArgumentsUtf8(argc, argv);
}

std::unique_ptr<ProcessStart> createProcessStart()
{
    return std::make_unique<PosixProcessStart>();
}

} // namespace host
