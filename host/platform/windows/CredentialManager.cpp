/*
 * Stores secret strings as generic Windows credentials and spreads a value over several of them
 * when one blob cannot hold it. A write puts the numbered parts down first and the main credential
 * last, since that credential's comment is what tells a read which parts to fetch. A read follows
 * the comment from the main credential to the parts and checks the joined length. Replacing or
 * removing a value reads the old comment first, because the old parts can be found only through
 * it.
 */
#include "CredentialManager.h"

#include "WideText.h"

#include <windows.h>
#include <wincred.h>

#include <cwchar>

namespace host::win {
namespace {

// A comment counts as a split marker only when it starts with this text, so read and splitOf both
// test for a match at position 0.
constexpr wchar_t kSplitMarker[] = L"velmora-parts:1;";

// Generation 3 with 2 parts and 3000 bytes gives
// "velmora-parts:1;generation=3;parts=2;bytes=3000". The field names must stay those that splitOf
// looks up.
std::wstring splitComment(unsigned long generation, std::size_t parts, std::size_t bytes)
{
    return std::wstring(kSplitMarker) + L"generation=" + std::to_wstring(generation) + L";parts="
        + std::to_wstring(parts) + L";bytes=" + std::to_wstring(bytes);
}

// The number after `name=` in a split comment; nullopt when it is missing or not all digits.
std::optional<unsigned long long> field(const std::wstring &comment, std::wstring_view name)
{
    const std::wstring key = std::wstring(name) + L"=";
    const size_t at = comment.find(key);
    if (at == std::wstring::npos)
        return std::nullopt;
    size_t pos = at + key.size();
    unsigned long long value = 0;
    const size_t first = pos;
    while (pos < comment.size() && comment[pos] >= L'0' && comment[pos] <= L'9') {
        value = value * 10 + unsigned(comment[pos] - L'0');
        // Checked after every digit, so the next multiplication by ten cannot overflow. The same
        // bound keeps parts * kMaxBlobBytes in splitOf within 64 bits.
        if (value > (1ull << 40))
            return std::nullopt;
        ++pos;
    }
    // At least one digit is needed, and the number must run up to a semicolon or the end:
    // "parts=;" and "parts=2x" both give nullopt.
    if (pos == first || (pos < comment.size() && comment[pos] != L';'))
        return std::nullopt;
    return value;
}

} // namespace

CredentialManager::CredentialManager(std::wstring base)
    : m_base(std::move(base))
{
}

std::wstring CredentialManager::targetName(std::string_view key) const
{
    return m_base + L"/" + fromUtf8(key);
}

// The generation is part of the target, so the parts of a new value never overwrite those the main
// credential still points to. Generation 3, index 2 ends in "/3/2".
std::wstring CredentialManager::partTarget(std::string_view key, unsigned long generation, std::size_t index) const
{
    return m_base + L".parts/" + fromUtf8(key) + L"/" + std::to_wstring(generation) + L"/" + std::to_wstring(index);
}

bool CredentialManager::writeBlob(const std::wstring &target, std::string_view blob, const wchar_t *comment)
{
    if (blob.size() > kMaxBlobBytes)
        return false;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    // CREDENTIALW has non-const pointers for reading and writing alike; CredWriteW only reads
    // through them, so the casts do not expose the caller's text to changes.
    credential.TargetName = const_cast<wchar_t *>(target.c_str());
    credential.Comment = const_cast<wchar_t *>(comment);
    credential.CredentialBlobSize = DWORD(blob.size());
    credential.CredentialBlob = reinterpret_cast<BYTE *>(const_cast<char *>(blob.data()));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    return CredWriteW(&credential, 0) != FALSE;
}

// Copies blob and comment out before CredFree releases the memory that holds them. Any failed read
// gives nullopt, whether the credential is absent or refused.
std::optional<CredentialManager::Stored> CredentialManager::readCredential(const std::wstring &target)
{
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential))
        return std::nullopt;
    Stored stored;
    if (credential->CredentialBlob && credential->CredentialBlobSize > 0)
        stored.blob.assign(reinterpret_cast<const char *>(credential->CredentialBlob), credential->CredentialBlobSize);
    if (credential->Comment)
        stored.comment = credential->Comment;
    CredFree(credential);
    return stored;
}

bool CredentialManager::deleteCredential(const std::wstring &target)
{
    if (CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0))
        return true;
    // An absent credential counts as deleted, which lets removeParts run over parts that were
    // never written.
    return GetLastError() == ERROR_NOT_FOUND;
}

std::optional<CredentialManager::Split> CredentialManager::splitOf(const std::wstring &comment)
{
    if (comment.rfind(kSplitMarker, 0) != 0)
        return std::nullopt;
    const auto generation = field(comment, L"generation");
    const auto parts = field(comment, L"parts");
    const auto bytes = field(comment, L"bytes");
    // A split has at least two parts, as a value that fits in one is stored plain. The byte count
    // cannot exceed what the parts can hold: 2 parts allow at most 5120.
    if (!generation || !parts || !bytes || *parts < 2 || *bytes > *parts * kMaxBlobBytes)
        return std::nullopt;
    return Split{static_cast<unsigned long>(*generation), std::size_t(*parts), std::size_t(*bytes)};
}

std::optional<std::string> CredentialManager::read(std::string_view key) const
{
    std::optional<Stored> first = readCredential(targetName(key));
    if (!first)
        return std::nullopt;
    // Any comment but the split marker is read as the Credential Manager gives it: the blob is the value.
    if (first->comment.rfind(kSplitMarker, 0) != 0)
        return std::move(first->blob);
    // A marker with unusable fields makes the whole value unreadable; returning the blob here
    // would pass off the first part as the complete value.
    const std::optional<Split> split = splitOf(first->comment);
    if (!split)
        return std::nullopt;
    std::string value = std::move(first->blob);
    for (std::size_t index = 2; index <= split->parts; ++index) {
        const std::optional<Stored> part = readCredential(partTarget(key, split->generation, index));
        if (!part)
            return std::nullopt;
        value += part->blob;
    }
    // A part that went missing or was replaced leaves a value of the wrong length: unreadable, never half a session.
    if (value.size() != split->bytes)
        return std::nullopt;
    return value;
}

bool CredentialManager::write(std::string_view key, std::string_view value) const
{
    // The earlier split is read before anything is written, since the new main credential replaces
    // the comment that describes it. It stays empty for a plain or absent value.
    const std::wstring target = targetName(key);
    std::optional<Split> earlier;
    if (const std::optional<Stored> stored = readCredential(target))
        earlier = splitOf(stored->comment);

    if (value.size() <= kMaxBlobBytes) {
        // Replacing a split value must clear its marker; some Credential Manager implementations keep an old
        // comment when the new credential has none.
        if (!writeBlob(target, value, earlier ? L"" : nullptr))
            return false;
        if (earlier)
            removeParts(key, *earlier, 2);
        return true;
    }

    // Rounds up: 6000 bytes give (6000 + 2559) / 2560 = 3 parts, starting at 0, 2560 and 5120, the
    // last holding 880 bytes.
    const std::size_t parts = (value.size() + kMaxBlobBytes - 1) / kMaxBlobBytes;
    const unsigned long generation = earlier ? earlier->generation + 1 : 1;
    for (std::size_t index = 2; index <= parts; ++index) {
        const std::string_view part = value.substr((index - 1) * kMaxBlobBytes, kMaxBlobBytes);
        if (!writeBlob(partTarget(key, generation, index), part)) {
            // Covers the full range of the new generation, including parts not reached yet. The
            // earlier value stays untouched under its own generation.
            removeParts(key, Split{generation, parts, value.size()}, 2);
            return false;
        }
    }
    const std::wstring comment = splitComment(generation, parts, value.size());
    // This single write switches readers from the old value to the new one, so it must come after
    // every further part is in place.
    if (!writeBlob(target, value.substr(0, kMaxBlobBytes), comment.c_str())) {
        removeParts(key, Split{generation, parts, value.size()}, 2);
        return false;
    }
    if (earlier)
        removeParts(key, *earlier, 2);
    return true;
}

bool CredentialManager::remove(std::string_view key) const
{
    // The comment has to be read before the deletion, because it disappears with the main
    // credential and the part targets cannot be worked out without it.
    const std::wstring target = targetName(key);
    std::optional<Split> split;
    if (const std::optional<Stored> stored = readCredential(target))
        split = splitOf(stored->comment);
    if (!deleteCredential(target))
        return false;
    // The value is gone with its first credential; parts left behind are unreachable and only tidied here.
    if (split)
        removeParts(key, *split, 2);
    return true;
}

// Failures are ignored: by the time old parts are removed, the main credential no longer refers to
// them.
void CredentialManager::removeParts(std::string_view key, const Split &split, std::size_t from) const
{
    for (std::size_t index = from; index <= split.parts; ++index)
        (void)deleteCredential(partTarget(key, split.generation, index));
}

} // namespace host::win
