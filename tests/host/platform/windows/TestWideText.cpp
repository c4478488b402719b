/*
 * Checks the conversions between UTF-16 and UTF-8, which are expected to treat bad input
 * differently: toUtf8 gives up the whole text, while fromUtf8 keeps the good part and marks the
 * broken one.
 */
#include "WinTest.h"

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
    // 0xC3 opens a two-byte sequence that the text ends without finishing, so one U+FFFD follows
    // the a.
    WT_EQ(fromUtf8("a\xC3"), std::wstring(L"a\uFFFD"));
}
