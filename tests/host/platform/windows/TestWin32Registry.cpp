/*
 * Checks the URL scheme entries, the app's data folder and the title bar theme against the current
 * user's real registry and file system. Registry tests work under a ScratchKey that lives for one
 * row or test, and read the result back by path. The folder test uses the real local app data
 * folder, so it needs the app's folder there to be missing or empty when it starts.
 */
#include "WinTest.h"

#include "AppDataDirectory.h"
#include "SystemAppTheme.h"
#include "UrlSchemeRegistry.h"

#include <windows.h>

#include <optional>
#include <string>

using namespace host::win;

namespace {

// A key of this run's own under HKCU, standing in for HKCU\Software\Classes and the theme key.
struct ScratchKey
{
    // The process id keeps parallel runs apart. Within one run the path is the same every time, so
    // one ScratchKey must be gone before the next is made.
    std::wstring path = L"Software\\VelmoraTests\\" + std::to_wstring(GetCurrentProcessId());
    HKEY key = nullptr;

    ScratchKey()
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
    }
    ~ScratchKey()
    {
        RegCloseKey(key);
        // Deletes by path from HKCU, taking along whatever subkeys the tested code made.
        RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    }
};

// The type and data mean something only when status is ERROR_SUCCESS.
struct StringValue
{
    LSTATUS status = ERROR_FILE_NOT_FOUND;
    DWORD type = REG_NONE;
    std::wstring data;
};

// Asks for the size first, then for the data. Any type is accepted and nothing is expanded, so a
// test can check the stored type and the raw text itself. A null name reads the key's default
// value.
StringValue readString(HKEY root, const std::wstring &subkey, const wchar_t *name)
{
    StringValue out;
    DWORD bytes = 0;
    out.status = RegGetValueW(root, subkey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &out.type, nullptr, &bytes);
    if (out.status != ERROR_SUCCESS)
        return out;
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    out.status = RegGetValueW(root, subkey.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &out.type, buffer.data(), &bytes);
    buffer.resize(bytes / sizeof(wchar_t));
    // The data comes with its closing zero, so an empty REG_SZ still leaves one unit here, which
    // is trimmed to an empty text.
    while (!buffer.empty() && buffer.back() == L'\0')
        buffer.pop_back();
    out.data = buffer;
    return out;
}

bool folderExists(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it has to be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

WT_TEST(urlSchemeEntriesWrittenAndReadBack)
{
    struct Row
    {
        const char *name;
        std::wstring executable;
    };
    const Row table[] = {
        {"a plain path", L"C:\\Program Files\\Velmora AI\\VELMORA_AI.exe"},
        {"a path past MAX_PATH is written whole, never cut at 259",
         L"C:\\" + std::wstring(300, L'd') + L"\\VELMORA_AI.exe"},
        {"Korean folder names", L"C:\\사용자\\김하늘\\Velmora AI\\VELMORA_AI.exe"},
    };
    wintest::rows(table, [](const Row &row) {
        // A fresh key for each row, so entries from the row before cannot satisfy the checks.
        const ScratchKey classes;
        WT_CHECK(UrlSchemeRegistry::write(classes.key, row.executable));
        // The entries are written through the key's handle but read by path from HKCU, which shows
        // that they landed under the given key.
        const std::wstring scheme = classes.path + L"\\rovedizoz";
        struct Expected
        {
            std::wstring subkey;
            const wchar_t *name;
            std::wstring data;
        };
        // The quotes around the executable keep a path with spaces, such as one under Program
        // Files, a single argument; the shell puts the address in place of %1.
        const Expected entries[] = {
            {scheme, nullptr, L"URL:velmoraai Protocol"},
            {scheme, L"URL Protocol", L""},
            {scheme + L"\\shell\\open\\command", nullptr, L"\"" + row.executable + L"\" \"%1\""},
        };
        for (const Expected &entry : entries) {
            const StringValue value = readString(HKEY_CURRENT_USER, entry.subkey, entry.name);
            WT_EQ(value.status, LSTATUS(ERROR_SUCCESS));
            WT_EQ(value.type, DWORD(REG_SZ));
            WT_EQ(value.data, entry.data);
        }
        // Written again at every start: a second write changes nothing and still succeeds.
        WT_CHECK(UrlSchemeRegistry::write(classes.key, row.executable));
    });
}

WT_TEST(urlSchemeNeedsAnExecutable)
{
    const ScratchKey classes;
    WT_CHECK(!UrlSchemeRegistry::write(classes.key, L""));
    // A refusal must also leave no half-made scheme key behind.
    WT_EQ(readString(HKEY_CURRENT_USER, classes.path + L"\\rovedizoz", nullptr).status, LSTATUS(ERROR_FILE_NOT_FOUND));
}

WT_TEST(currentExecutablePathIsThisProgram)
{
    const std::wstring path = UrlSchemeRegistry::currentExecutablePath();
    const std::wstring name = L"TestWin32Registry.exe";
    // Checked first because the subtraction below would wrap around on a shorter path.
    WT_CHECK(path.size() > name.size());
    WT_EQ(path.substr(path.size() - name.size()), name);
    WT_CHECK(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
}

WT_TEST(appFolderCreatedWhenMissingAndReused)
{
    const std::wstring local = localAppDataFolder();
    WT_CHECK(!local.empty());
    WT_CHECK(folderExists(local));
    const std::wstring expected = local + L"\\Velmora AI";
    // Removes an empty folder only. One that still holds files stays, and the next check then ends
    // the test without losing them.
    RemoveDirectoryW(expected.c_str());
    WT_CHECK(!folderExists(expected));

    WT_EQ(appDataDirectory(), expected);
    WT_CHECK(folderExists(expected));
    // A file the app left there survives the next call: the folder is reused, not made again.
    const std::wstring kept = expected + L"\\kept.txt";
    const HANDLE file = CreateFileW(kept.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    WT_CHECK(file != INVALID_HANDLE_VALUE);
    // The file was opened without sharing, so DeleteFileW below would fail while this handle is
    // open.
    CloseHandle(file);
    WT_EQ(appDataDirectory(), expected);
    WT_CHECK(GetFileAttributesW(kept.c_str()) != INVALID_FILE_ATTRIBUTES);
    // Leaves the folder empty, so that the next run can remove it again.
    DeleteFileW(kept.c_str());
}

WT_TEST(appFolderNeedsItsBase)
{
    WT_EQ(appDataDirectoryUnder(L""), std::wstring());
}

WT_TEST(titleBarFollowsAppsUseLightTheme)
{
    struct Row
    {
        const char *name;
        std::optional<DWORD> dword;
        const wchar_t *text;  // written as REG_SZ instead when set
        std::optional<bool> dark;
    };
    const Row table[] = {
        {"0 means dark apps", DWORD(0), nullptr, true},
        {"1 means light apps", DWORD(1), nullptr, false},
        {"any other number is light", DWORD(7), nullptr, false},
        {"no value leaves the title bar as it is", std::nullopt, nullptr, std::nullopt},
        {"a text value is not a DWORD and is not read", std::nullopt, L"0", std::nullopt},
    };
    wintest::rows(table, [](const Row &row) {
        const ScratchKey personalize;
        if (row.dword)
            RegSetValueExW(personalize.key, L"AppsUseLightTheme", 0, REG_DWORD,
                           reinterpret_cast<const BYTE *>(&*row.dword), sizeof(DWORD));
        // The size is in bytes with the closing zero: L"0" gives (1 + 1) * 2 = 4, the same as a
        // DWORD, so only the type tells the two apart.
        if (row.text)
            RegSetValueExW(personalize.key, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE *>(row.text),
                           DWORD((wcslen(row.text) + 1) * sizeof(wchar_t)));
        WT_EQ(SystemAppTheme::darkFromRegistry(HKEY_CURRENT_USER, personalize.path.c_str()), row.dark);
    });
}
