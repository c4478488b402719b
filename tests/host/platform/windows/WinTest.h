#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

// A small test runner for the Windows executables (no test framework for mingw among Debian's packages).
// A test is a function registered with WT_TEST; a failed check ends the test (or the table row) with a message.
// A table runs every row as a case of its own, named "test/row", so one broken row does not hide the others.
// The executable prints each failure and closes with "N passed, N failed"; its exit code is 0 only when none failed.
// `--child NAME ARGS...` runs a helper registered with WT_CHILD instead: the test's second process.
namespace wintest {

struct Failure
{
    std::string message;
};

[[noreturn]] void fail(const std::string &message, const char *file, int line);

std::string describe(const std::string &value);
std::string describe(std::string_view value);
std::string describe(const char *value);
std::string describe(const std::wstring &value);
std::string describe(std::wstring_view value);
std::string describe(const wchar_t *value);
std::string describe(bool value);
template<typename T>
std::string describe(const std::optional<T> &value)
{
    return value ? describe(*value) : std::string("nullopt");
}
template<typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
std::string describe(T value)
{
    std::ostringstream out;
    if constexpr (std::is_enum_v<T>)
        out << static_cast<long long>(value);
    else
        out << +value;
    return out.str();
}

template<typename A, typename B>
void checkEqual(const A &actual, const B &expected, const char *actualText, const char *expectedText,
                const char *file, int line)
{
    if (!(actual == expected))
        fail(std::string(actualText) + " == " + expectedText + ": got " + describe(actual) + ", expected "
                 + describe(expected),
             file, line);
}

using TestFunction = void (*)();
using ChildFunction = int (*)(int argc, wchar_t **argv);

struct Registration
{
    Registration(const char *name, TestFunction function);
    Registration(const char *name, ChildFunction function);
};

/// Runs `check` for every row as a case named after the test and the row's `name`.
void runRow(const char *rowName, const std::function<void()> &check);
template<typename Row, std::size_t N, typename Check>
void rows(const Row (&table)[N], Check check)
{
    for (const Row &row : table)
        runRow(row.name, [&] { check(row); });
}

/// The running test executable's full path, for starting it again as a child.
std::wstring selfPath();

} // namespace wintest

#define WT_CHECK(condition) \
    ((condition) ? void() : ::wintest::fail("check failed: " #condition, __FILE__, __LINE__))
#define WT_EQ(actual, expected) ::wintest::checkEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)

#define WT_TEST(name)                                                          \
    static void name();                                                        \
    static const ::wintest::Registration name##Registration{#name, &name};     \
    static void name()

#define WT_CHILD(name)                                                                   \
    static int name(int argc, wchar_t **argv);                                           \
    static const ::wintest::Registration name##Registration{#name, &name};               \
    static int name([[maybe_unused]] int argc, [[maybe_unused]] wchar_t **argv)
