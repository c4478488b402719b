/*
 * Writes the registry entries that tie a URL scheme to this executable. Registration opens the
 * user's classes key, finds the program's own path and writes the entries beneath that key.
 */
#include "UrlSchemeRegistry.h"

namespace host::win {
namespace {

// Creates the key, or opens it if it exists, and sets one string; a null value name sets the key's
// default value.
bool setString(HKEY root, const std::wstring &subkey, const wchar_t *valueName, const std::wstring &data)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const DWORD bytes = DWORD((data.size() + 1) * sizeof(wchar_t));  // with its terminating zero
    const LSTATUS status =
        RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(data.c_str()), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace

std::wstring UrlSchemeRegistry::currentExecutablePath()
{
    // GetModuleFileNameW cuts the path to the buffer and says so only by filling it: grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    // The buffer doubles from 260 up to 33280 units, the last size tried, since 66560 passes the
    // limit of 65536.
    while (path.size() <= 32768 * 2) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A path that fits returns its length without the zero, so it is below the buffer size; a
        // cut one returns the size itself.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return {};
}

std::wstring UrlSchemeRegistry::openCommand(const std::wstring &executablePath)
{
    // The quotes keep a path with spaces, and the link, as one argument each.
    return L"\"" + executablePath + L"\" \"%1\"";
}

bool UrlSchemeRegistry::write(HKEY classesRoot, const std::wstring &executablePath)
{
    if (executablePath.empty())
        return false;
    const std::wstring schemeKey = kScheme;
    bool ok = setString(classesRoot, schemeKey, nullptr, L"URL:velmoraai Protocol");
    // The call stands before "&& ok", so each entry is attempted even after an earlier one failed.
    ok = setString(classesRoot, schemeKey, L"URL Protocol", L"") && ok;
    ok = setString(classesRoot, schemeKey + L"\\shell\\open\\command", nullptr, openCommand(executablePath)) && ok;
    return ok;
}

bool UrlSchemeRegistry::registerForCurrentUser()
{
    HKEY classes = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &classes, nullptr)
        != ERROR_SUCCESS)
        return false;
    const bool ok = write(classes, currentExecutablePath());
    RegCloseKey(classes);
    return ok;
}

} // namespace host::win
