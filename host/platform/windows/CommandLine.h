#pragma once

#include <string>
#include <vector>

namespace host::win {

// The process's command line as Windows gives it (UTF-16, split by CommandLineToArgvW's rules), for the host's
// start: the deep link a browser started it with, and the app's entry arguments.
class CommandLine
{
public:
    /// `commandLine` split; the program name first. Empty when it cannot be split.
    explicit CommandLine(const wchar_t *commandLine);
    /// This process's command line (GetCommandLineW).
    [[nodiscard]] static CommandLine ofThisProcess();

    /// The first argument after the program name that is a deep link, exactly as written; later ones are not
    /// looked at. Empty when there is none.
    [[nodiscard]] std::wstring firstDeepLink() const;
    /// Every argument after the program name, in order, each strictly UTF-8: one that is not valid UTF-16 becomes
    /// an empty string.
    [[nodiscard]] std::vector<std::string> entryArgumentsUtf8() const;

private:
    std::vector<std::wstring> m_arguments;
};

} // namespace host::win
