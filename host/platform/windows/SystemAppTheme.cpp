/*
 * Reads the light-theme setting from the registry and passes its inverse to the window manager as
 * the window's dark-mode attribute.
 */
#include "SystemAppTheme.h"

#include <dwmapi.h>

namespace host::win {
namespace {

constexpr DWORD kUseImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE from Windows 10 20H1 on

} // namespace

std::optional<bool> SystemAppTheme::darkFromRegistry(HKEY root, const wchar_t *subkey)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(root, subkey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value == 0;
}

bool SystemAppTheme::applyToTitleBar(HWND window)
{
    const std::optional<bool> dark = darkFromRegistry();
    if (!dark)
        return false;
    // The attribute is a four-byte BOOL, so the C++ bool is converted before its address and size
    // are passed.
    const BOOL attribute = *dark ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &attribute, sizeof(attribute)));
}

} // namespace host::win
