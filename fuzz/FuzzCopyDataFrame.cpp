// The frame a later start of the program sends the running one, read as the receiver reads it: the header, the
// size check, then the payload it announces. A frame that gives a link must give one the deep-link rule accepts,
// and encoding that link must give a frame that reads back as the same link (the very bytes read, when nothing
// followed the link's terminating zero).
#include "core/CopyDataFrame.h"
#include "core/DeepLink.h"

#include <cstddef>
#include <cstdint>

namespace {

using host::CopyDataFrame;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (bytes.size() < CopyDataFrame::kHeaderBytes)
        return 0;
    const CopyDataFrame::Header header = CopyDataFrame::readHeader(bytes);
    if (!CopyDataFrame::payloadSizeAcceptable(header))
        return 0;
    if (bytes.size() < CopyDataFrame::kHeaderBytes + qsizetype(header.payloadBytes))
        return 0; // the receiver waits for the rest
    const QByteArrayView frame = bytes.first(CopyDataFrame::kHeaderBytes + qsizetype(header.payloadBytes));
    const QByteArrayView payload = frame.sliced(CopyDataFrame::kHeaderBytes);
    const QString link = CopyDataFrame::deepLinkOf(header.id, payload);
    if (link.isEmpty())
        return 0;

    check(host::isDeepLink(link));
    check(!link.contains(QChar(u'\0')));
    check((link.size() + 1) * 2 <= payload.size());

    const QByteArray again = CopyDataFrame::encode(link);
    const CopyDataFrame::Header againHeader = CopyDataFrame::readHeader(again);
    check(againHeader.id == CopyDataFrame::kDeepLinkId);
    check(qsizetype(againHeader.payloadBytes) == again.size() - CopyDataFrame::kHeaderBytes);
    check(CopyDataFrame::deepLinkOf(againHeader.id, QByteArrayView(again).sliced(CopyDataFrame::kHeaderBytes)) == link);
    if ((link.size() + 1) * 2 == payload.size())
        check(again == frame);
    return 0;
}
