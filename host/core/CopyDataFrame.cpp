/*
 * Packs a link into a byte frame and turns a received payload back into a checked link. Integers
 * and text units are converted to and from little-endian explicitly, so the host's byte order does
 * not matter.
 */
#include "core/CopyDataFrame.h"

#include "core/DeepLink.h"

#include <QtEndian>

namespace host {

QByteArray CopyDataFrame::encode(const QString &link)
{
    // The extra unit is the terminating zero: a 10-unit link makes a 22-byte payload and a 30-byte
    // frame.
    const qsizetype units = link.size() + 1;
    QByteArray frame(kHeaderBytes + units * 2, Qt::Uninitialized);
    char *out = frame.data();
    qToLittleEndian<std::uint32_t>(kDeepLinkId, out);
    qToLittleEndian<std::uint32_t>(std::uint32_t(units * 2), out + 4);
    qToLittleEndian<quint16>(link.utf16(), link.size(), out + kHeaderBytes);
    qToLittleEndian<quint16>(quint16(0), out + kHeaderBytes + link.size() * 2);
    return frame;
}

CopyDataFrame::Header CopyDataFrame::readHeader(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() >= kHeaderBytes);
    return {qFromLittleEndian<std::uint32_t>(bytes.data()), qFromLittleEndian<std::uint32_t>(bytes.data() + 4)};
}

bool CopyDataFrame::payloadSizeAcceptable(const Header &header)
{
    return header.payloadBytes <= kMaxPayloadBytes;
}

QString CopyDataFrame::deepLinkOf(std::uint32_t id, QByteArrayView payload)
{
    const qsizetype size = payload.size();
    if (id != kDeepLinkId || size < 2 || size > qsizetype(kMaxPayloadBytes) || size % 2 != 0)
        return {};
    const qsizetype units = size / 2;
    // With 8 bytes there are 4 units, so the one at byte 6 must be zero and 3 remain as text.
    if (qFromLittleEndian<quint16>(payload.data() + (units - 1) * 2) != 0)
        return {};
    QString text(units - 1, Qt::Uninitialized);
    qFromLittleEndian<quint16>(payload.data(), units - 1, text.data());
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    if (zero >= 0)
        text.truncate(zero);
    return isDeepLink(text) ? text : QString();
}

} // namespace host
