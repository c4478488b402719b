#include "services/pdf/PortableFileName.h"

#include <QRegularExpression>

namespace {

bool isBidiControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QString PortableFileName::withoutBidiControls(const QString &name)
{
    QString out = name;
    out.removeIf(isBidiControl);
    return out;
}

QString PortableFileName::avoidingDeviceName(const QString &name)
{
    // Windows drops trailing spaces of a name part, so "CON .pdf" is the device too. It counts the Latin-1
    // superscripts one to three as digits of a port, and opens the console's two buffers by name as well.
    static const QRegularExpression kDevice(
        QStringLiteral("^(CON|CONIN\\$|CONOUT\\$|PRN|AUX|NUL|COM[1-9\u00B9\u00B2\u00B3]|LPT[1-9\u00B9\u00B2\u00B3])"
                       " *(?=\\.|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kDevice.match(name);
    if (!match.hasMatch())
        return name;
    QString out = name;
    out.insert(match.capturedEnd(1), QLatin1Char('_'));
    return out;
}
