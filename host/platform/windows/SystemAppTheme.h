#pragma once

#include <windows.h>

#include <optional>

namespace host::win {

// The title bar follows the system's app theme: dark when "AppsUseLightTheme" is 0. Read when a window is made
// and again on WM_DWMCOLORIZATIONCOLORCHANGED; an unreadable value leaves the title bar as it is.
class SystemAppTheme
{
public:
    static constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

    /// True for a dark title bar, false for a light one; nullopt when the DWORD value cannot be read.
    [[nodiscard]] static std::optional<bool> darkFromRegistry(HKEY root = HKEY_CURRENT_USER,
                                                              const wchar_t *subkey = kPersonalizeKey);
    /// Applies the registry's choice to `window` (DWMWA_USE_IMMERSIVE_DARK_MODE); false when nothing was applied.
    static bool applyToTitleBar(HWND window);
};

} // namespace host::win
