/*
 * Runs the registered tests one after another, or a single child helper when started with --child.
 * Registration objects fill the two lists before wmain begins. A failed check throws Failure,
 * which ends just the row when report catches it and the whole test when wmain does. The counters
 * and the current test's name are plain globals, so checks belong on the main thread.
 */
#include "WinTest.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <vector>

namespace wintest {
namespace {

struct Test
{
    std::string name;
    TestFunction function;
};

// A static inside the function exists from the first call on, so registrations work whatever order
// the source files are initialized in.
std::vector<Test> &tests()
{
    static std::vector<Test> all;
    return all;
}

// Keyed by name: a second helper of the same name replaces the first, whereas tests() would keep
// both.
std::map<std::string, ChildFunction> &children()
{
    static std::map<std::string, ChildFunction> all;
    return all;
}

std::string g_currentTest;
int g_passed = 0;
int g_failed = 0;
int g_rowsRun = 0;

std::string narrow(std::wstring_view text)
{
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

void report(const std::string &caseName, const std::function<void()> &body)
{
    try {
        body();
        ++g_passed;
    } catch (const Failure &failure) {
        ++g_failed;
        std::printf("FAIL %s: %s\n", caseName.c_str(), failure.message.c_str());
    } catch (const std::exception &error) {
        ++g_failed;
        std::printf("FAIL %s: exception %s\n", caseName.c_str(), error.what());
    }
    // Flushed after each case, so the messages so far are not lost if a later one crashes.
    std::fflush(stdout);
}

} // namespace

void fail(const std::string &message, const char *file, int line)
{
    const char *base = std::strrchr(file, '/');
    throw Failure{std::string(base ? base + 1 : file) + ":" + std::to_string(line) + ": " + message};
}

std::string describe(const std::string &value) { return '"' + value + '"'; }
std::string describe(std::string_view value) { return describe(std::string(value)); }
std::string describe(const char *value) { return value ? describe(std::string(value)) : "null"; }
std::string describe(const std::wstring &value) { return "L\"" + narrow(value) + '"'; }
std::string describe(std::wstring_view value) { return describe(std::wstring(value)); }
std::string describe(const wchar_t *value) { return value ? describe(std::wstring(value)) : "null"; }
std::string describe(bool value) { return value ? "true" : "false"; }

Registration::Registration(const char *name, TestFunction function) { tests().push_back({name, function}); }
Registration::Registration(const char *name, ChildFunction function) { children()[name] = function; }

void runRow(const char *rowName, const std::function<void()> &check)
{
    ++g_rowsRun;
    report(g_currentTest + "/" + rowName, check);
}

std::wstring selfPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        // A path that does not fit is cut and the buffer's full size returned, so only a smaller
        // length is a whole path. Otherwise the buffer doubles, from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace wintest

int wmain(int argc, wchar_t **argv)
{
    using namespace wintest;
    if (argc >= 3 && std::wcscmp(argv[1], L"--child") == 0) {
        const auto child = children().find(narrow(argv[2]));
        if (child == children().end()) {
            std::printf("no child helper %s\n", narrow(argv[2]).c_str());
            return 2;
        }
        // The helper's arguments start after its name, so its argv[0] is the first real argument
        // and not the program.
        return child->second(argc - 3, argv + 3);
    }
    for (const Test &test : tests()) {
        g_currentTest = test.name;
        // Tells a table from a plain test: a table of six passing rows counts as 6 passed, not 7,
        // because its rows were already counted in report.
        const int rowsBefore = g_rowsRun;
        try {
            test.function();
            if (g_rowsRun == rowsBefore)
                ++g_passed;
        } catch (const Failure &failure) {
            ++g_failed;
            std::printf("FAIL %s: %s\n", test.name.c_str(), failure.message.c_str());
        } catch (const std::exception &error) {
            ++g_failed;
            std::printf("FAIL %s: exception %s\n", test.name.c_str(), error.what());
        }
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
