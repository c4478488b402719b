/*
 * Turns a Range request header into the inclusive byte positions to send, and formats such
 * positions as the value that goes with a partial answer.
 */
#include "server/ByteRange.h"

namespace devbackend {

ByteRange::Outcome ByteRange::parse(const QByteArray &header, qint64 size, ByteRange *range)
{
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes=") || value.contains(','))
        return Outcome::Whole;
    const QByteArray spec = value.mid(6).trimmed();
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return Outcome::Whole;
    const QByteArray from = spec.left(dash).trimmed();
    const QByteArray to = spec.mid(dash + 1).trimmed();
    bool okFrom = true;
    bool okTo = true;
    ByteRange r;
    if (from.isEmpty()) {
        // "-N": the last N bytes.
        const qint64 suffix = to.toLongLong(&okTo);
        if (!okTo || suffix < 0)
            return Outcome::Whole;
        if (suffix == 0 || size == 0)
            return Outcome::Unsatisfiable;
        // With a size of 1000, "-200" gives 800 to 999, while "-5000" is held at 0 and covers the
        // whole body.
        r.first = std::max<qint64>(0, size - suffix);
        r.last = size - 1;
    } else {
        r.first = from.toLongLong(&okFrom);
        // "500-" runs to the last byte. The max keeps last from falling below first, so an open
        // range starting past the end reaches the 416 check instead of counting as malformed.
        r.last = to.isEmpty() ? std::max<qint64>(r.first, size - 1) : to.toLongLong(&okTo);
        if (!okFrom || !okTo || r.first < 0 || r.last < r.first)
            return Outcome::Whole;
        if (r.first >= size)
            return Outcome::Unsatisfiable;
        r.last = std::min(r.last, size - 1);
    }
    *range = r;
    return Outcome::Part;
}

QByteArray ByteRange::contentRange(qint64 size) const
{
    return "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + QByteArray::number(size);
}

} // namespace devbackend
