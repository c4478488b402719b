/*
 * Runs CredentialManager against the real Windows credential store and looks at the result from
 * both sides: through its own read, and through the Windows API directly. A value of up to 2560
 * bytes stays in one credential, while a longer one continues in further credentials under a
 * ".parts/" name. The tests share one base name per process and count parts across all of it, so
 * each test has to remove what it wrote or a later count goes wrong.
 */
#include "WinTest.h"

#include "CredentialManager.h"

#include <windows.h>
#include <wincred.h>

#include <string>

using host::win::CredentialManager;

namespace {

// A store of this test run's own, so a run on a real Windows machine never touches the app's credentials.
std::wstring testBase()
{
    // The process id keeps two runs at the same time from sharing credentials.
    return L"com.velmora.ai.desktop.windows.tests." + std::to_wstring(GetCurrentProcessId());
}

// What Windows itself holds under one target name, copied out so that it outlives the API's
// buffer.
struct RawCredential
{
    bool found = false;
    DWORD type = 0;
    DWORD persist = 0;
    std::string blob;
    bool hasComment = false;
};

RawCredential raw(const std::wstring &target)
{
    RawCredential out;
    PCREDENTIALW credential = nullptr;
    // Any failure to read, not just a missing credential, comes back as found == false with the
    // other fields at their defaults.
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential))
        return out;
    out.found = true;
    out.type = credential->Type;
    out.persist = credential->Persist;
    // An empty credential may have a null blob pointer, so the copy is guarded and blob stays
    // empty.
    if (credential->CredentialBlob)
        out.blob.assign(reinterpret_cast<const char *>(credential->CredentialBlob), credential->CredentialBlobSize);
    out.hasComment = credential->Comment && *credential->Comment;
    CredFree(credential);
    return out;
}

// How many further parts of split values this store holds.
DWORD partCount(const std::wstring &base)
{
    const std::wstring filter = base + L".parts/*";
    DWORD count = 0;
    PCREDENTIALW *credentials = nullptr;
    // CredEnumerateW fails when nothing matches the filter, so failure here is the normal way to
    // learn that there are no parts.
    if (!CredEnumerateW(filter.c_str(), 0, &count, &credentials))
        return 0;
    CredFree(credentials);
    return count;
}

// Steps seven letters a byte: text(3, 1) is "bip". As 2560 * 7 leaves 6 when divided by 26, each
// following part starts six letters further on, so parts joined in the wrong order would not
// compare equal.
std::string text(size_t bytes, char seed)
{
    std::string value(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i)
        value[i] = char('a' + (seed + i * 7) % 26);
    return value;
}

} // namespace

WT_TEST(roundTrip)
{
    struct Row
    {
        const char *name;
        std::string value;
        bool oneCredential;
    };
    const Row table[] = {
        {"a short value", "{\"access_token\":\"x\"}", true},
        {"an empty value reads as empty, not as missing", "", true},
        {"Korean text kept as its UTF-8 bytes", "김하늘 \xF0\x9F\x8E\x99", true},
        {"a zero byte inside is not an end", std::string("a\0b", 3), true},
        {"exactly the blob limit stays one plain credential", text(2560, 1), true},
        {"one byte over the limit is kept whole, never cut", text(2561, 2), false},
        {"a saved session of several parts", text(2560 * 3 + 17, 3), false},
    };
    const CredentialManager store(testBase());
    wintest::rows(table, [&](const Row &row) {
        const std::string key = std::string("round-trip ") + row.name;
        WT_CHECK(store.write(key, row.value));
        // Comparing optionals keeps an empty value apart from a missing one, which the second row
        // depends on.
        WT_EQ(store.read(key), std::optional<std::string>(row.value));
        const RawCredential first = raw(store.targetName(key));
        WT_CHECK(first.found);
        WT_EQ(first.type, DWORD(CRED_TYPE_GENERIC));
        WT_EQ(first.persist, DWORD(CRED_PERSIST_LOCAL_MACHINE));
        if (row.oneCredential) {
            WT_EQ(first.blob, row.value);
            WT_CHECK(!first.hasComment);
        } else {
            // The main credential of a split value holds its first 2560 bytes unchanged; the rest
            // lies in the parts.
            WT_EQ(first.blob, row.value.substr(0, CredentialManager::kMaxBlobBytes));
        }
        WT_CHECK(store.remove(key));
        WT_EQ(store.read(key), std::optional<std::string>());
    });
    // The rows above removed their keys, so a part still present here was left behind by remove.
    WT_EQ(partCount(testBase()), DWORD(0));
}

WT_TEST(overwriteReplacesTheWholeValue)
{
    struct Row
    {
        const char *name;
        std::string before;
        std::string after;
    };
    const Row table[] = {
        {"long then short leaves no parts behind", text(6000, 4), "short"},
        {"short then long", "short", text(5200, 5)},
        {"long then longer", text(2600, 6), text(9000, 7)},
        {"long then shorter but still split drops the extra parts", text(9000, 8), text(2700, 9)},
        {"long then empty", text(3000, 10), ""},
    };
    const CredentialManager store(testBase());
    wintest::rows(table, [&](const Row &row) {
        const std::string key = std::string("overwrite ") + row.name;
        WT_CHECK(store.write(key, row.before));
        WT_CHECK(store.write(key, row.after));
        WT_EQ(store.read(key), std::optional<std::string>(row.after));
        // The size is rounded up to whole credentials, less the main one: 9000 bytes give (9000 +
        // 2559) / 2560 = 4, so 3 parts; 2700 bytes give 2, so 1 part.
        const DWORD expectedParts = DWORD(row.after.size() <= CredentialManager::kMaxBlobBytes
                                              ? 0
                                              : (row.after.size() + 2559) / 2560 - 1);
        WT_EQ(partCount(testBase()), expectedParts);
        WT_CHECK(store.remove(key));
        WT_EQ(partCount(testBase()), DWORD(0));
    });
}

WT_TEST(deleteOfAMissingKeyAnswersTrue)
{
    const CredentialManager store(testBase());
    WT_EQ(store.read("never written"), std::optional<std::string>());
    // Removing is repeatable: the wanted end state, no such key, already holds, so it counts as
    // success.
    WT_CHECK(store.remove("never written"));
    WT_CHECK(store.write("written once", "v"));
    WT_CHECK(store.remove("written once"));
    WT_CHECK(store.remove("written once"));
}

WT_TEST(aBlobOverTheLimitIsRefusedNotCut)
{
    const std::wstring target = testBase() + L"/raw blob";
    // writeBlob handles a single credential and does no splitting, so one byte too many must fail
    // and leave nothing under the target.
    WT_CHECK(!CredentialManager::writeBlob(target, text(2561, 11)));
    WT_CHECK(!raw(target).found);
    WT_CHECK(CredentialManager::writeBlob(target, text(2560, 12)));
    WT_EQ(raw(target).blob.size(), size_t(2560));
    // No store object is involved here, so the test deletes its credential directly.
    CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0);
}

WT_TEST(aMissingPartMakesTheValueUnreadableNotHalf)
{
    const CredentialManager store(testBase());
    WT_CHECK(store.write("lost part", text(6000, 13)));
    // 6000 bytes split into 2560, 2560 and 880. The name ends in the generation, 1 for a first
    // write, and the part number, so this is the last piece.
    const std::wstring part = testBase() + L".parts/lost part/1/3";
    WT_CHECK(raw(part).found);
    CredDeleteW(part.c_str(), CRED_TYPE_GENERIC, 0);
    WT_EQ(store.read("lost part"), std::optional<std::string>());
    // Removal has to work on a damaged value too, and take the surviving second part with it.
    WT_CHECK(store.remove("lost part"));
    WT_EQ(partCount(testBase()), DWORD(0));
}

WT_TEST(aWriteBrokenOffBeforeItsSwitchKeepsTheEarlierValue)
{
    const CredentialManager store(testBase());
    const std::string earlier = text(5000, 14);
    WT_CHECK(store.write("broken off", earlier));
    // What a write that stopped after its further parts leaves: parts of the next generation, no switch.
    WT_CHECK(CredentialManager::writeBlob(testBase() + L".parts/broken off/2/2", "stale"));
    WT_EQ(store.read("broken off"), std::optional<std::string>(earlier));
    const std::string later = text(4000, 15);
    // 4000 bytes need a second part as well, so this write must not pick up the stale text left
    // under generation 2.
    WT_CHECK(store.write("broken off", later));
    WT_EQ(store.read("broken off"), std::optional<std::string>(later));
    WT_CHECK(store.remove("broken off"));
    WT_EQ(partCount(testBase()), DWORD(0));
}

WT_TEST(aForeignCommentIsReadAsAPlainValue)
{
    const CredentialManager store(testBase());
    WT_CHECK(CredentialManager::writeBlob(store.targetName("commented"), "kept", L"written by hand"));
    // A comment the class did not write must not be mistaken for a sign that the value is split.
    WT_EQ(store.read("commented"), std::optional<std::string>("kept"));
    WT_CHECK(store.remove("commented"));
}

WT_TEST(targetNames)
{
    struct Row
    {
        const char *name;
        std::string key;
        std::wstring target;
    };
    // The literal in the last row is broken in two because "\xFFb" would be read as one longer hex
    // escape.
    const Row table[] = {
        {"the product's prefix and the key", "supabase_session_json",
         L"com.velmora.ai.desktop.windows/supabase_session_json"},
        {"an empty key gives the prefix alone", "", L"com.velmora.ai.desktop.windows/"},
        {"invalid UTF-8 is replaced, not refused", "a\xFF" "b", L"com.velmora.ai.desktop.windows/a\uFFFDb"},
    };
    // Only asked for names, so nothing is written under the product's own prefix.
    const CredentialManager product;
    wintest::rows(table, [&](const Row &row) { WT_EQ(product.targetName(row.key), row.target); });
}
