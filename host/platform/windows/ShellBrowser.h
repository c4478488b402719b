#pragma once

#include <string>

namespace host::win {

// Opens an address in the user's default browser through the shell.
class ShellBrowser
{
public:
    /// False when the shell could not start anything for it (ShellExecuteW answered 32 or less).
    [[nodiscard]] static bool open(const std::wstring &url);
};

} // namespace host::win
