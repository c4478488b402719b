#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host::win {

// The app's secret strings in the Windows Credential Manager: one generic credential per key, target
// `<base>/<key>`, the value's UTF-8 bytes as the blob, kept for this user on this machine (CRED_PERSIST_LOCAL_MACHINE).
//
// The Credential Manager keeps at most kMaxBlobBytes per credential, and the app's saved session (tokens plus a user
// record with its identities) is larger than that. A value that fits is stored as exactly one plain credential. A
// longer one is split: the credential at `<base>/<key>` holds its first part, and its comment marks it as split
// ("velmora-parts:1;generation=G;parts=N;bytes=B"); parts 2..N live at `<base>.parts/<key>/<G>/<i>`. The further
// parts of a new generation are written before the first credential switches to them, so a write that breaks off
// half-way leaves the earlier value readable; the earlier generation's parts are removed afterwards. A plain
// credential has no comment, so values stored before splitting existed read as they always did.
class CredentialManager
{
public:
    static constexpr std::size_t kMaxBlobBytes = 2560;  // CRED_MAX_CREDENTIAL_BLOB_SIZE (5 * 512)
    static constexpr wchar_t kProductBase[] = L"com.velmora.ai.desktop.windows";

    /// `base` names the store; tests use their own so they never touch the app's credentials.
    explicit CredentialManager(std::wstring base = kProductBase);

    /// The stored text ("" for an empty blob); nullopt when there is none or it cannot be read whole.
    [[nodiscard]] std::optional<std::string> read(std::string_view key) const;
    /// Creates or replaces the value; false when the Credential Manager refused any of it.
    [[nodiscard]] bool write(std::string_view key, std::string_view value) const;
    /// True when the value is gone (removed, or there was none); false when the Credential Manager refused.
    [[nodiscard]] bool remove(std::string_view key) const;

    /// `<base>/` and the key, converted from UTF-8 with invalid bytes replaced (never refused).
    [[nodiscard]] std::wstring targetName(std::string_view key) const;

    /// One generic credential with the blob as it is; false, and nothing written, when the blob is longer than
    /// kMaxBlobBytes (never cut to fit) or the Credential Manager refuses it. `comment` null: none.
    [[nodiscard]] static bool writeBlob(const std::wstring &target, std::string_view blob,
                                        const wchar_t *comment = nullptr);

private:
    struct Stored
    {
        std::string blob;
        std::wstring comment;
    };
    struct Split
    {
        unsigned long generation = 0;
        std::size_t parts = 0;
        std::size_t bytes = 0;
    };

    [[nodiscard]] static std::optional<Stored> readCredential(const std::wstring &target);
    [[nodiscard]] static bool deleteCredential(const std::wstring &target);
    [[nodiscard]] static std::optional<Split> splitOf(const std::wstring &comment);
    [[nodiscard]] std::wstring partTarget(std::string_view key, unsigned long generation, std::size_t index) const;
    void removeParts(std::string_view key, const Split &split, std::size_t from) const;

    std::wstring m_base;
};

} // namespace host::win
