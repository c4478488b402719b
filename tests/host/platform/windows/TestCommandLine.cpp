/*
 * Checks how a Windows start is read: which texts count as deep links, and how a raw command line
 * is split into the first deep link and the UTF-8 arguments handed to the app. Both tests are
 * tables of plain inputs and results, so they start no process and need no set-up.
 */
#include "WinTest.h"

#include "CommandLine.h"
#include "WideDeepLink.h"

#include <string>
#include <vector>

using namespace host::win;

WT_TEST(deepLinks)
{
    struct Row
    {
        const char *name;
        std::wstring text;
        bool deepLink;
    };
    // The row with a zero gives its length, 32, because the constructor would otherwise stop at
    // the zero: 26 characters of link, the zero, then the 5 of "/next". It counts as a link since
    // matching ends at the zero. The Kelvin sign row rules out Unicode case folding, which would
    // turn that sign into k.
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

WT_TEST(commandLineOfAStart)
{
    struct Row
    {
        const char *name;
        std::wstring commandLine;
        std::wstring deepLink;
        std::vector<std::string> entryArguments;
    };
    const std::wstring broken = std::wstring(L"a") + wchar_t(0xD800);
    const Row table[] = {
        {"the browser's start: the link alone, in capitals as written",
         L"\"C:\\Program Files\\Velmora AI\\VELMORA_AI.exe\" \"ROVEDIZOZ://LOGIN-CALLBACK?code=1\"",
         L"ROVEDIZOZ://LOGIN-CALLBACK?code=1", {"ROVEDIZOZ://LOGIN-CALLBACK?code=1"}},
        {"only the first of two links is the deep link; both reach the app",
         L"VELMORA_AI.exe rovedizoz://payment-return rovedizoz://login-callback",
         L"rovedizoz://payment-return", {"rovedizoz://payment-return", "rovedizoz://login-callback"}},
        {"the program name is never the link", L"rovedizoz://login-callback --flag", L"", {"--flag"}},
        {"other arguments come before the link", L"VELMORA_AI.exe --verbose 김하늘 rovedizoz://checkout-return#x",
         L"rovedizoz://checkout-return#x", {"--verbose", "김하늘", "rovedizoz://checkout-return#x"}},
        {"an argument that is not valid UTF-16 reaches the app empty", L"VELMORA_AI.exe " + broken + L" b", L"",
         {"", "b"}},
        {"no arguments", L"VELMORA_AI.exe", L"", {}},
    };
    wintest::rows(table, [](const Row &row) {
        const CommandLine line(row.commandLine.c_str());
        WT_EQ(line.firstDeepLink(), row.deepLink);
        const std::vector<std::string> arguments = line.entryArgumentsUtf8();
        // The loop below runs over the arguments that came back, so this size check is what
        // notices missing ones.
        WT_EQ(arguments.size(), row.entryArguments.size());
        for (size_t i = 0; i < arguments.size(); ++i)
            WT_EQ(arguments[i], row.entryArguments[i]);
    });
}
