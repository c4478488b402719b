#include "core/PickedImageFile.h"

#include <QFile>

namespace host {

PickedImageFile::PickedImageFile(QString path) : m_path(std::move(path))
{
    const QString lower = m_path.toLower();
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        m_extension = lower.mid(dot + 1);
}

bool PickedImageFile::isPng() const
{
    // Exactly "png": ".jpeg", ".gif" and a name without a dot are all answered as JPEG.
    return m_extension == QLatin1StringView(protocol::profile_image::kPngExtension);
}

QString PickedImageFile::contentType() const
{
    using namespace protocol::profile_image;
    return QString::fromLatin1(isPng() ? kPngType : kJpegType);
}

QString PickedImageFile::answerExtension() const
{
    using namespace protocol::profile_image;
    return QString::fromLatin1(isPng() ? kPngExtension : kJpegExtension);
}

std::optional<QByteArray> PickedImageFile::readBytes() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size <= 0)
        return QByteArray();
    if (size > kMaxBytes)
        return std::nullopt;
    QByteArray bytes = file.read(size);
    // A file cut short between the size and the read is a failed read, not a smaller picture.
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

} // namespace host
