#pragma once

#include <QByteArray>

#include <optional>

namespace devbackend {

// One "Range: bytes=..." request header against a body of a known size, as a file server answers it: a single
// satisfiable range gives 206 with that part, one past the end 416, and anything it does not take (no header,
// several ranges, another unit, a malformed one) the whole body with 200.
struct ByteRange
{
    qint64 first = 0;
    qint64 last = 0;  // inclusive

    enum class Outcome { Whole, Part, Unsatisfiable };

    /// What to answer for header over size bytes; range is set for Part.
    [[nodiscard]] static Outcome parse(const QByteArray &header, qint64 size, ByteRange *range);
    /// "bytes first-last/size".
    [[nodiscard]] QByteArray contentRange(qint64 size) const;
};

} // namespace devbackend
