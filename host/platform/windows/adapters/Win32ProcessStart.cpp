#include "Win32ProcessStart.h"

#include "platform/windows/CommandLine.h"

#include <windows.h>

#include <cstdio>

namespace host {

namespace {

// A stream the starter handed over (a pipe, a file, a console) is kept.
bool handedOver(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void Win32ProcessStart::prepare()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetSearchPathMode(BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE | BASE_SEARCH_PATH_PERMANENT);
    // A GUI program has no console of its own; one started from a console (or under a debugger) writes its
    // complaints there, unless its starter took them into a pipe or a file.
    const bool out = handedOver(STD_OUTPUT_HANDLE);
    const bool err = handedOver(STD_ERROR_HANDLE);
    if (out && err)
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS) || (IsDebuggerPresent() && AllocConsole())) {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
    }
}

QByteArrayList Win32ProcessStart::entryArguments(int, const char *const *) const
{
    QByteArrayList out;
    for (const std::string &argument : win::CommandLine::ofThisProcess().entryArgumentsUtf8())
        out << QByteArray::fromStdString(argument);
    return out;
}

std::unique_ptr<ProcessStart> createProcessStart()
{
    return std::make_unique<Win32ProcessStart>();
}

} // namespace host
