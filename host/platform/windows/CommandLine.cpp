/*
 * Splits a UTF-16 command line once into owned strings, which the queries then scan from index 1
 * to pass over the program name.
 */
#include "CommandLine.h"

#include "WideDeepLink.h"
#include "WideText.h"

#include <windows.h>
#include <shellapi.h>

namespace host::win {

CommandLine::CommandLine(const wchar_t *commandLine)
{
    if (!commandLine)
        return;
    int count = 0;
    LPWSTR *arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return;
    for (int i = 0; i < count; ++i)
        m_arguments.emplace_back(arguments[i]);
    // The pointer array and its strings are one allocation, so a single LocalFree releases both,
    // after the copies are made.
    LocalFree(arguments);
}

CommandLine CommandLine::ofThisProcess()
{
    return CommandLine(GetCommandLineW());
}

std::wstring CommandLine::firstDeepLink() const
{
    for (size_t i = 1; i < m_arguments.size(); ++i)
        if (isDeepLink(m_arguments[i]))
            return m_arguments[i];
    return {};
}

std::vector<std::string> CommandLine::entryArgumentsUtf8() const
{
    std::vector<std::string> out;
    for (size_t i = 1; i < m_arguments.size(); ++i)
        out.push_back(toUtf8(m_arguments[i]));
    return out;
}

} // namespace host::win
