#pragma once

#include <QString>

// The app's texts are named `constexpr char[]` constants in UTF-8 (Korean included), so a coroutine and a plain
// function word them the same way. `QStringLiteral(kName)` does not compile anywhere: the macro pastes `u""`
// before its argument, so it takes a string literal only, never a named constant. (The GCC 12.2 and Qt 6.4 of
// this toolchain do compile `QStringLiteral("...")` with a literal inside coroutine bodies: in co_return, in
// co_await arguments, in lambdas and ternaries; that form needs no detour.)
[[nodiscard]] inline QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
