#pragma once

#include <QByteArray>
#include <QByteArrayList>

// The arguments after the program name, as the app's entry gets them: each strictly UTF-8, an argument that is
// not valid UTF-8 passed on as an empty string. Read from argv before the application object can strip any.
namespace host {

[[nodiscard]] QByteArray toUtf8Strict(const QByteArray &raw);
[[nodiscard]] QByteArrayList entryArgumentsUtf8(int argc, const char *const *argv);

} // namespace host
