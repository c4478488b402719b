#include "WinTest.h"

#include "ShellBrowser.h"

using host::win::ShellBrowser;

// Only refusals: a success would start a browser. ShellExecuteW's answers of 32 and below are errors, not handles.
WT_TEST(whatTheShellCannotOpenAnswersFalse)
{
    struct Row
    {
        const char *name;
        std::wstring url;
    };
    const Row table[] = {
        {"a scheme nobody handles (SE_ERR_NOASSOC, 31)", L"velmora-no-such-scheme://sign-in"},
        {"a file that does not exist (2)", L"C:\\velmora-tests\\no such page.html"},
        {"an empty address", L""},
    };
    wintest::rows(table, [](const Row &row) { WT_CHECK(!ShellBrowser::open(row.url)); });
}
