/*
 * Builds a ZIP archive in memory without compressing anything. Entries are collected by add, and
 * finish writes them in that order, each with a local header, while it gathers the central
 * directory that goes after them.
 */
#include "reports/StoredZip.h"

#include <array>

namespace devbackend {

namespace {

// ZIP numbers are little-endian: 0x1234 is written as 34 12.
void put16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v & 0xffff));
    put16(out, quint16(v >> 16));
}

// 1 January 2026, 00:00 in DOS form; the entries' times mean nothing here.
constexpr quint16 kDosTime = 0;
// The year since 1980 starts at bit 9 and the month at bit 5, with the day below: 46, 1 and 1 give
// 0x5C21.
constexpr quint16 kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;
// Marks the names as UTF-8, which is how add stores them.
constexpr quint16 kUtf8Names = 1 << 11;

} // namespace

quint32 StoredZip::crc32(const QByteArray &bytes)
{
    // Built on the first call; each entry is the remainder of one byte value, so the loop below
    // takes a byte per step.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void StoredZip::add(const QString &name, const QByteArray &content)
{
    m_entries.append({name.toUtf8(), content});
}

QByteArray StoredZip::finish() const
{
    QByteArray out;
    QByteArray directory;
    for (const auto &[name, content] : m_entries) {
        // Taken before the local header is written, because the directory has to point at the
        // header's start. The first entry has 0.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(content);
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, kUtf8Names);
        put16(out, 0);  // stored
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        // Stored content has equal packed and unpacked sizes, hence the same value twice.
        put32(out, quint32(content.size()));
        put32(out, quint32(content.size()));
        put16(out, quint16(name.size()));
        put16(out, 0);
        out += name;
        out += content;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, kUtf8Names);
        put16(directory, 0);
        put16(directory, kDosTime);
        put16(directory, kDosDate);
        put32(directory, crc);
        put32(directory, quint32(content.size()));
        put32(directory, quint32(content.size()));
        put16(directory, quint16(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    // The end record needs the directory's start, so it is noted before the directory is appended.
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(m_entries.size()));
    put16(out, quint16(m_entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace devbackend
