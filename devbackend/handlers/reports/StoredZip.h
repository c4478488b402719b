#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace devbackend {

// A zip archive of stored (uncompressed) entries: enough for the few XML parts of a DOCX, which every reader
// accepts uncompressed. Qt's own zip writer is private API.
class StoredZip
{
public:
    void add(const QString &name, const QByteArray &content);
    [[nodiscard]] QByteArray finish() const;

    [[nodiscard]] static quint32 crc32(const QByteArray &bytes);

private:
    QList<QPair<QByteArray, QByteArray>> m_entries;
};

} // namespace devbackend
