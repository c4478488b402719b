/*
 * Builds the base address and tests URLs against it byte by byte; only the URL is folded during
 * the test, so an upper-case ASCII letter in authBase could never match.
 */
#include "core/AuthBaseUrl.h"

#include "protocol/AuthSession.h"

namespace host {

QByteArray authBaseUrl(const QString &backendUrl)
{
    QByteArray base = (backendUrl + QLatin1StringView(protocol::auth_session::kAuthPath)).toUtf8();
    for (char &c : base)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return base;
}

bool isApprovedAuthUrl(const QString &url, const QByteArray &authBase)
{
    const QByteArray bytes = url.toUtf8();
    // Keeps the loop from indexing past the end of a shorter address.
    if (bytes.size() < authBase.size())
        return false;
    for (qsizetype i = 0; i < authBase.size(); ++i) {
        char c = bytes[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != authBase[i])
            return false;
    }
    return true;
}

} // namespace host
