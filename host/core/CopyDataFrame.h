#pragma once

#include "protocol/CopyDataFrame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace host {

// The frame a later start of the program sends the running one: a copy-data message carrying a deep link.
// On the wire it is an 8-byte header (identifier, then payload size, both 32-bit little-endian) followed by the
// payload: the link as UTF-16LE with its terminating zero. The receiver reads the header first and refuses an
// oversized payload before reading any of it.
class CopyDataFrame
{
public:
    static constexpr std::uint32_t kDeepLinkId = protocol::copy_data_frame::kDeepLinkId;
    static constexpr std::uint32_t kMaxPayloadBytes = protocol::copy_data_frame::kMaxPayloadBytes;
    static constexpr qsizetype kHeaderBytes = 8;

    struct Header
    {
        std::uint32_t id = 0;
        std::uint32_t payloadBytes = 0;
    };

    /// Header and payload for a link, exactly as written (case unchanged). A link too long for the limit is still
    /// encoded; the receiver refuses it.
    [[nodiscard]] static QByteArray encode(const QString &link);

    /// The header at the start of `bytes`, which must hold at least kHeaderBytes.
    [[nodiscard]] static Header readHeader(QByteArrayView bytes);
    /// Whether the payload the header announces may be read at all.
    [[nodiscard]] static bool payloadSizeAcceptable(const Header &header);

    /// The deep link a frame carries: the text up to its first zero when the identifier is kDeepLinkId, the size
    /// lies in [2, kMaxPayloadBytes] and is even, the last UTF-16 unit is zero and the text is a deep link.
    /// Empty when any of that fails.
    [[nodiscard]] static QString deepLinkOf(std::uint32_t id, QByteArrayView payload);
};

} // namespace host
