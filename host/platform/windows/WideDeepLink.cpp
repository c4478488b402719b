/*
 * Decides whether UTF-16 text is one of the program's links by matching a fixed prefix and then
 * checking what follows it.
 */
#include "WideDeepLink.h"

namespace host::win {
namespace {

constexpr std::wstring_view kPrefixes[] = {
    L"rovedizoz://login-callback",
    L"rovedizoz://payment-return",
    L"rovedizoz://checkout-return",
};

wchar_t asciiLower(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c;
}

// "/?code=1" passes, while "/x" and "-extra" fail.
bool endsLink(std::wstring_view rest)
{
    if (rest.empty() || rest[0] == L'?' || rest[0] == L'#')
        return true;
    if (rest[0] != L'/')
        return false;
    return rest.size() == 1 || rest[1] == L'?' || rest[1] == L'#';
}

} // namespace

bool isDeepLink(std::wstring_view text)
{
    if (const size_t zero = text.find(L'\0'); zero != std::wstring_view::npos)
        text = text.substr(0, zero);
    for (std::wstring_view prefix : kPrefixes) {
        if (text.size() < prefix.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < prefix.size() && same; ++i)
            same = asciiLower(text[i]) == prefix[i];
        // The first matching prefix settles the answer, as no prefix in the table is the start of
        // another.
        if (same)
            return endsLink(text.substr(prefix.size()));
    }
    return false;
}

} // namespace host::win
