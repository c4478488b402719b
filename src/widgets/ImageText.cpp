#include "widgets/ImageText.h"

#include <QBuffer>
#include <QImageReader>

std::optional<QByteArray> ImageText::bytes(const QString &text)
{
    QString tail = text.trimmed();
    const qsizetype comma = tail.lastIndexOf(QLatin1Char(','));
    if (comma >= 0)
        tail = tail.mid(comma + 1).trimmed();
    if (tail.isEmpty())
        return std::nullopt;
    // Base64 is ASCII; anything else cannot decode, and toLatin1 would turn it into "?" first.
    for (const QChar ch : tail)
        if (ch.unicode() > 0x7F)
            return std::nullopt;
    const QByteArray ascii = tail.toLatin1();
    for (const auto alphabet : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
        auto decoded = QByteArray::fromBase64Encoding(ascii, alphabet | QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !decoded.decoded.isEmpty())
            return std::move(decoded.decoded);
    }
    return std::nullopt;
}

QImage ImageText::decode(const QString &text)
{
    const std::optional<QByteArray> raw = bytes(text);
    return raw ? imageFrom(*raw) : QImage();
}

QImage ImageText::imageFrom(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMiB);
    // The header's claim is checked before a pixel is read, whatever the format's own reader does with it.
    const QSize claimed = reader.size();
    if (claimed.isValid() && double(claimed.width()) * claimed.height() * 4 > double(kAllocationLimitMiB) * 1024 * 1024)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}
