// The deep-link rule, on command lines (arguments as UTF-8, one a line) and on raw UTF-16 text. An accepted link
// names one of our three returns to Qt's own URL reader too (scheme, host, no user, port or path), whatever the
// case of its ASCII letters; only ASCII letters fold; the first accepted argument is the one taken; and an
// accepted link crosses the copy-data frame unchanged.
#include "core/CopyDataFrame.h"
#include "core/DeepLink.h"
#include "protocol/DeepLinks.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

QString foldAscii(QString text, bool upper)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (upper && u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - (u'a' - u'A')));
        else if (!upper && u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return text;
}

bool namesOurReturn(const QString &link)
{
    // The rule reads a zero as the end of the text, as the Windows command line has it.
    const QUrl url(link.left(link.indexOf(QChar(u'\0'))));
    if (!url.isValid())
        return true; // the app refuses what it cannot read; nothing reaches it under another name
    if (url.scheme().toLower() != QLatin1String(protocol::deep_links::kScheme) || !url.userInfo().isEmpty() ||
        url.port() != -1 || (!url.path().isEmpty() && url.path() != QLatin1String("/")))
        return false;
    const QString host = url.host().toLower();
    for (const char *prefix : protocol::deep_links::kPrefixes)
        if (host == QUrl(QString::fromLatin1(prefix)).host())
            return true;
    return false;
}

void checkText(const QString &text)
{
    const bool accepted = host::isDeepLink(text);
    check(host::isDeepLink(foldAscii(text, true)) == accepted);
    check(host::isDeepLink(foldAscii(text, false)) == accepted);
    if (!accepted)
        return;
    check(namesOurReturn(text));
    if (text.contains(QChar(u'\0')) || (text.size() + 1) * 2 > qsizetype(host::CopyDataFrame::kMaxPayloadBytes))
        return;
    const QByteArray frame = host::CopyDataFrame::encode(text);
    const QByteArrayView payload = QByteArrayView(frame).sliced(host::CopyDataFrame::kHeaderBytes);
    check(host::CopyDataFrame::deepLinkOf(host::CopyDataFrame::kDeepLinkId, payload) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QByteArrayList arguments = bytes.split('\n');
    const QString taken = host::firstDeepLink(arguments);
    bool seen = false;
    for (const QByteArray &argument : arguments) {
        const QString text = QString::fromUtf8(argument);
        checkText(text);
        if (!seen && host::isDeepLink(text)) {
            check(taken == text);
            seen = true;
        }
    }
    check(seen || taken.isEmpty());

    checkText(QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2));
    return 0;
}
