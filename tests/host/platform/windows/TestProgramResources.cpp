/*
 * Reads the icon group, version block and manifest out of the running executable and compares them
 * with fixed values. The icon and manifest come through the resource functions with a null module,
 * which means the executable that started the process. The version block is read through the file
 * at wintest::selfPath() instead. The tests share no state, so their order does not matter.
 */
#include "WinTest.h"

#include <windows.h>

#include <string>
#include <vector>

// The resources linked into this executable are the program's own (icon, manifest, version block).
namespace {

#pragma pack(push, 2)
// With 2-byte packing an entry takes 14 bytes, as in the resource. Default alignment would pad it
// to 16, and entries after the first would be read from the wrong place.
struct IconDirectoryEntry
{
    // A byte cannot hold 256, so 0 stands for that size.
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
struct IconDirectory
{
    WORD reserved;
    WORD type;
    WORD count;
    // Declared with one element, but `count` entries lie one after another in the resource.
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

// A missing resource gives an empty string, so the searches in it fail as ordinary checks. The
// length comes from the resource's size because its data need not end in a zero.
std::string resourceText(LPCWSTR name, LPCWSTR type)
{
    const HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    const HGLOBAL loaded = LoadResource(nullptr, found);
    return std::string(static_cast<const char *>(LockResource(loaded)), SizeofResource(nullptr, found));
}

// Looks in the 040904b0 string table only; a name that is not there gives an empty string.
std::wstring versionString(const std::vector<BYTE> &block, const wchar_t *name)
{
    void *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    // The reported length counts the closing zero: "1.0.12+13" comes back as 10, and 9 characters
    // are kept.
    return std::wstring(static_cast<const wchar_t *>(value), length - 1);
}

} // namespace

WT_TEST(iconGroupHoldsSevenSizes)
{
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    WT_CHECK(found != nullptr);
    const auto *group = static_cast<const IconDirectory *>(LockResource(LoadResource(nullptr, found)));
    WT_EQ(group->count, WORD(7));
    std::vector<int> sizes;
    for (WORD i = 0; i < group->count; ++i) {
        sizes.push_back(group->entries[i].width == 0 ? 256 : group->entries[i].width);
        WT_EQ(group->entries[i].bitCount, WORD(32));
    }
    WT_EQ(wintest::describe(sizes.size()), wintest::describe(size_t(7)));
    const int expected[] = {16, 24, 32, 48, 64, 128, 256};
    // The order of the entries is free. Seven entries with all seven sizes present also rule out a
    // duplicate.
    for (int size : expected) {
        bool present = false;
        for (int have : sizes)
            present = present || have == size;
        if (!present)
            wintest::fail("icon size " + std::to_string(size) + " missing", __FILE__, __LINE__);
    }
    WT_CHECK(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, 256, 256, 0) != nullptr);
}

WT_TEST(versionBlockNamesTheRelease)
{
    const std::wstring self = wintest::selfPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(self.c_str(), &ignored);
    WT_CHECK(size > 0);
    std::vector<BYTE> block(size);
    WT_CHECK(GetFileVersionInfoW(self.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    WT_CHECK(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    // MAKELONG takes the low word first, so MAKELONG(0, 1) is 1.0 and MAKELONG(13, 12) is 12.13.
    WT_EQ(fixed->dwFileVersionMS, DWORD(MAKELONG(0, 1)));
    WT_EQ(fixed->dwFileVersionLS, DWORD(MAKELONG(13, 12)));
    WT_EQ(fixed->dwProductVersionMS, DWORD(MAKELONG(0, 1)));
    WT_EQ(fixed->dwProductVersionLS, DWORD(MAKELONG(13, 12)));
    WT_EQ(versionString(block, L"ProductVersion"), std::wstring(L"1.0.12+13"));
    WT_EQ(versionString(block, L"FileVersion"), std::wstring(L"1.0.12+13"));
    WT_EQ(versionString(block, L"ProductName"), std::wstring(L"Velmora AI"));
}

WT_TEST(manifestAsksForTheProgramsSettings)
{
    const std::string manifest = resourceText(MAKEINTRESOURCEW(1), RT_MANIFEST);
    struct Row
    {
        const char *name;
        const char *text;
    };
    const Row table[] = {
        {"runs as the invoking user without UI access", R"(level="asInvoker" uiAccess="false")"},
        {"per-monitor DPI awareness version 2", ">PerMonitorV2<"},
        {"long paths", "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<"},
        {"UTF-8 as the active code page", ">UTF-8</activeCodePage>"},
        {"the segment heap", ">SegmentHeap</heapType>"},
        {"the Windows 10 family", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
    };
    // A plain text search: spacing, quotes and attribute order in the manifest must match the
    // table exactly.
    wintest::rows(table, [&](const Row &row) { WT_CHECK(manifest.find(row.text) != std::string::npos); });
}
