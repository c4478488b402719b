/*
 * Hands a non-empty address to the shell's "open" verb and reports whether the shell accepted it.
 */
#include "ShellBrowser.h"

#include <windows.h>
#include <shellapi.h>

namespace host::win {

bool ShellBrowser::open(const std::wstring &url)
{
    if (url.empty())
        return false;
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace host::win
