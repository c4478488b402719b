#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace host::win {

// The WM_COPYDATA frame a later start sends the running instance: identifier 0x8001, the link as UTF-16 with its
// terminating zero, exactly as it stood on the command line.
class CopyDataHandOver
{
public:
    static constexpr ULONG_PTR kDeepLinkId = 0x8001;
    static constexpr DWORD kMaxBytes = 16384;

    /// Whether the message is a hand-over at all (the identifier); only those count as a later start.
    [[nodiscard]] static bool isHandOver(const COPYDATASTRUCT *data);

    /// The link a frame carries, up to its first zero, when: there is a frame, its identifier is kDeepLinkId, it has
    /// data, its size lies in [2, kMaxBytes] and is even, its last UTF-16 unit is zero and the text is a deep link.
    /// nullopt otherwise.
    [[nodiscard]] static std::optional<std::wstring> deepLinkOf(const COPYDATASTRUCT *data);

    /// The frame for `link`, pointing into it (which must outlive the frame).
    [[nodiscard]] static COPYDATASTRUCT frameFor(const std::wstring &link);
};

} // namespace host::win
