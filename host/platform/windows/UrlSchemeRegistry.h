#pragma once

#include <windows.h>

#include <string>

namespace host::win {

// The current user's registration of rovedizoz:// links, so the browser starts this program with the link:
//   <classes>\rovedizoz                     (default) "URL:velmoraai Protocol", "URL Protocol" ""
//   <classes>\rovedizoz\shell\open\command  (default) "<executable>" "%1"
// all REG_SZ, written again at every start of the running instance.
class UrlSchemeRegistry
{
public:
    static constexpr wchar_t kScheme[] = L"rovedizoz";

    /// The executable's full path, however long (Windows paths may pass MAX_PATH); empty when it cannot be read.
    [[nodiscard]] static std::wstring currentExecutablePath();
    /// The open command: the path whole, in double quotes, then "%1" in double quotes.
    [[nodiscard]] static std::wstring openCommand(const std::wstring &executablePath);

    /// Writes the three entries under `classesRoot` (HKCU\Software\Classes for the real program); true when every
    /// one was written. Nothing is written for an empty path.
    static bool write(HKEY classesRoot, const std::wstring &executablePath);
    /// Writes them for this executable under HKCU\Software\Classes; failures leave the earlier registration.
    static bool registerForCurrentUser();
};

} // namespace host::win
