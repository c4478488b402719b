/*
 * Converts between UTF-16 and UTF-8 with two Win32 calls each way, one to measure and one to fill;
 * empty or oversized input gives an empty string.
 */
#include "WideText.h"

#include <windows.h>

#include <climits>

namespace host::win {

std::string toUtf8(std::wstring_view text)
{
    if (text.empty() || text.size() > size_t(INT_MAX))
        return {};
    const int units = int(text.size());
    // The length is passed explicitly, so the measured size includes no terminating zero.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(size_t(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units, out.data(), size, nullptr, nullptr) != size)
        return {};
    return out;
}

std::wstring fromUtf8(std::string_view text)
{
    if (text.empty() || text.size() > size_t(INT_MAX))
        return {};
    const int bytes = int(text.size());
    // Without the strict flag, invalid bytes do not make the call fail.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring out(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, out.data(), size);
    return out;
}

} // namespace host::win
