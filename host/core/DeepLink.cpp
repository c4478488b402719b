#include "core/DeepLink.h"

#include "protocol/DeepLinks.h"

#include <QLatin1StringView>

namespace host {
namespace {

// Only A-Z are folded. Unicode lower-casing would let look-alikes through: U+0130 lowers to "i" and the Kelvin
// sign U+212A to "k", so "rovedİzoz://..." would pass for the real scheme.
constexpr char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

bool matchesPrefix(QStringView text, QLatin1StringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0 || asciiLower(c) != char16_t(prefix[i].unicode()))
            return false;
    }
    const QStringView rest = text.mid(prefix.size());
    if (rest.isEmpty() || rest[0] == u'?' || rest[0] == u'#' || rest[0] == u'\0')
        return true;
    if (rest[0] != u'/')
        return false;
    return rest.size() == 1 || rest[1] == u'?' || rest[1] == u'#' || rest[1] == u'\0';
}

} // namespace

bool isDeepLink(QStringView text)
{
    for (const char *prefix : protocol::deep_links::kPrefixes)
        if (matchesPrefix(text, QLatin1StringView(prefix)))
            return true;
    return false;
}

QString firstDeepLink(const QByteArrayList &entryArgumentsUtf8)
{
    for (const QByteArray &arg : entryArgumentsUtf8) {
        const QString text = QString::fromUtf8(arg);
        if (isDeepLink(text))
            return text;
    }
    return {};
}

} // namespace host
