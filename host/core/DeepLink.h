#pragma once

#include <QByteArrayList>
#include <QString>
#include <QStringView>

// The links the program is started with by the browser: a sign-in return and the two payment returns.
namespace host {

/// True when the text starts with one of the deep-link prefixes, compared with ASCII-only lower-casing, and
/// nothing but the end, "?", "#", or a single "/" before the end, "?" or "#" follows the prefix.
[[nodiscard]] bool isDeepLink(QStringView text);

/// The first entry argument that is a deep link, as written; empty when there is none. Later ones are not looked at.
[[nodiscard]] QString firstDeepLink(const QByteArrayList &entryArgumentsUtf8);

} // namespace host
