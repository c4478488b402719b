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

QString PickedImageFile::contentType() const
{
    return m_extension == QLatin1String("png") ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
}

QString PickedImageFile::answerExtension() const
{
    return m_extension == QLatin1String("png") ? QStringLiteral("png") : QStringLiteral("jpg");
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
