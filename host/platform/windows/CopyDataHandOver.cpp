/*
 * Packs a deep link into a WM_COPYDATA frame and, on receipt, checks id, size, terminator and link
 * form before copying the text out.
 */
#include "CopyDataHandOver.h"

#include "WideDeepLink.h"

#include <string_view>

namespace host::win {

bool CopyDataHandOver::isHandOver(const COPYDATASTRUCT *data)
{
    return data && data->dwData == kDeepLinkId;
}

std::optional<std::wstring> CopyDataHandOver::deepLinkOf(const COPYDATASTRUCT *data)
{
    if (!isHandOver(data) || !data->lpData)
        return std::nullopt;
    const DWORD bytes = data->cbData;
    // At least one whole unit must be present, or reading the last one below would leave the
    // buffer.
    if (bytes < 2 || bytes > kMaxBytes || bytes % 2 != 0)
        return std::nullopt;
    const auto *units = static_cast<const wchar_t *>(data->lpData);
    const size_t count = bytes / 2;
    if (units[count - 1] != L'\0')
        return std::nullopt;
    // The last unit is zero, so the text ends inside the frame however it was filled.
    std::wstring_view text(units, count - 1);
    text = text.substr(0, text.find(L'\0'));
    if (!isDeepLink(text))
        return std::nullopt;
    return std::wstring(text);
}

COPYDATASTRUCT CopyDataHandOver::frameFor(const std::wstring &link)
{
    COPYDATASTRUCT frame{};
    frame.dwData = kDeepLinkId;
    // The size is in bytes with the terminator: 10 characters give 22.
    frame.cbData = DWORD((link.size() + 1) * sizeof(wchar_t));
    // The frame borrows the buffer of `link`, which must outlive it unchanged.
    frame.lpData = const_cast<wchar_t *>(link.c_str());
    return frame;
}

} // namespace host::win
