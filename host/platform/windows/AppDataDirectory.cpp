/*
 * Resolves the user's local application-data folder and creates the host's own folder beneath it,
 * passing an empty string through when there is no base.
 */
#include "AppDataDirectory.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace host::win {

std::wstring localAppDataFolder()
{
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
    std::wstring folder;
    if (SUCCEEDED(result) && path)
        folder = path;
    CoTaskMemFree(path);  // freed on failure too: the call may still hand out a buffer
    return folder;
}

std::wstring appDataDirectoryUnder(const std::wstring &base)
{
    if (base.empty())
        return {};
    std::wstring folder = base;
    // `C:\Data` and `C:\Data\` both give `C:\Data\Velmora AI`.
    if (folder.back() != L'\\')
        folder += L'\\';
    folder += L"Velmora AI";
    // Makes only the last level, so `base` itself must already exist.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::wstring appDataDirectory()
{
    return appDataDirectoryUnder(localAppDataFolder());
}

} // namespace host::win
