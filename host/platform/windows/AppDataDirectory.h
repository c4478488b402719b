#pragma once

#include <string>

// The host's folder in the user's local application data (FOLDERID_LocalAppData).
namespace host::win {

/// The user's local application-data folder; empty when Windows cannot resolve it.
[[nodiscard]] std::wstring localAppDataFolder();

/// `<base>\Velmora AI`, made when it is missing; empty when `base` is. A folder that cannot be made is answered
/// like an existing one: the app's own file access then reports the problem.
[[nodiscard]] std::wstring appDataDirectoryUnder(const std::wstring &base);

/// `appDataDirectoryUnder(localAppDataFolder())`.
[[nodiscard]] std::wstring appDataDirectory();

} // namespace host::win
