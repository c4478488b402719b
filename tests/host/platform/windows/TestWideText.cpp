#include "WinTest.h"

#include "WideDeepLink.h"
#include "WideText.h"

using namespace host::win;

WT_TEST(toUtf8IsStrict)
{
    struct Row
    {
        const char *name;
        std::wstring text;
        std::string utf8;
    };
    const Row table[] = {
        {"ASCII", L"rovedizoz://login-callback", "rovedizoz://login-callback"},
        {"Korean and a pair of surrogates", L"김하늘 \U0001F399", "김하늘 \xF0\x9F\x8E\x99"},
        {"an unpaired high surrogate gives nothing, not half a text", std::wstring(L"ab") + wchar_t(0xD800) + L"c", ""},
        {"an unpaired low surrogate gives nothing", std::wstring(1, wchar_t(0xDC00)), ""},
        {"empty", L"", ""},
    };
    wintest::rows(table, [](const Row &row) { WT_EQ(toUtf8(row.text), row.utf8); });
}

WT_TEST(fromUtf8ReplacesInvalidBytes)
{
    WT_EQ(fromUtf8("김하늘"), std::wstring(L"김하늘"));
    WT_EQ(fromUtf8("a\xC3"), std::wstring(L"a\uFFFD"));
}

WT_TEST(deepLinks)
{
    struct Row
    {
        const char *name;
        std::wstring text;
        bool deepLink;
    };
    const Row table[] = {
        {"sign-in return in capitals with a query", L"ROVEDIZOZ://LOGIN-CALLBACK?code=1", true},
        {"sign-in return with a single slash", L"rovedizoz://login-callback/", true},
        {"slash then query", L"rovedizoz://login-callback/?code=1", true},
        {"payment return with a fragment", L"rovedizoz://payment-return#x", true},
        {"checkout return alone", L"rovedizoz://checkout-return", true},
        {"a further letter is another word", L"rovedizoz://login-callbacks", false},
        {"a path after the slash", L"rovedizoz://login-callback/next", false},
        {"a single colon", L"rovedizoz:login-callback", false},
        {"a Kelvin sign never lowers to k", L"rovedizoz://chec\u212Aout-return", false},
        {"the text ends at its first zero", std::wstring(L"rovedizoz://login-callback\0/next", 32), true},
        {"empty", L"", false},
    };
    wintest::rows(table, [](const Row &row) { WT_EQ(isDeepLink(row.text), row.deepLink); });
}
