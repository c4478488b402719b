#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// A picture carried as text, as the AI results and notes carry their mind-map pictures: base64, bare or as the
// tail of a data address. Outside data, read strictly: a text that is not clean base64, or bytes that are no
// picture or claim more pixels than the reader's allocation limit allows, give nothing rather than a guess or a
// huge allocation.
class ImageText
{
public:
    ImageText() = delete;

    /// The bytes: the text trimmed; when it holds a comma, only what follows the last one, trimmed again (a data
    /// address's media type and encoding stand before it); decoded as base64 in the standard alphabet, else in
    /// the URL-safe one, with padding optional. Nothing for an empty tail, a blank or any other character inside.
    [[nodiscard]] static std::optional<QByteArray> bytes(const QString &text);
    /// The picture the bytes hold, in whatever format; a null image when there are no bytes or no picture.
    [[nodiscard]] static QImage decode(const QString &text);
    /// The picture in bytes, under the allocation limit; a null image when they hold none.
    [[nodiscard]] static QImage imageFrom(const QByteArray &bytes);

    /// The most a decoded picture may take in memory (48 megapixels of four bytes is about 183 MiB).
    static constexpr int kAllocationLimitMiB = 192;
};
