#pragma once

#include <QByteArrayList>

#include <memory>

namespace host {

// What the platform asks of a program's first steps, before the application object exists.
class ProcessStart
{
public:
    virtual ~ProcessStart() = default;

    /// Libraries load only from the program's folder and the system's; a program started from a console writes
    /// to it. Nothing where the platform needs neither.
    virtual void prepare() = 0;
    /// The arguments after the program name as the platform gives them (Windows: its UTF-16 command line), each
    /// strictly UTF-8; one that cannot be converted is an empty string.
    [[nodiscard]] virtual QByteArrayList entryArguments(int argc, const char *const *argv) const = 0;
};

[[nodiscard]] std::unique_ptr<ProcessStart> createProcessStart();

} // namespace host
