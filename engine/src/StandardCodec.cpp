/*
 * Turns values, method calls and reply envelopes into a tagged binary format and back. Writer and
 * Reader mirror each other: a value is a type tag followed by its content, and lists and maps
 * recurse into value(). Numbers are little-endian, and padding is counted from the start of the
 * whole message. The Reader remembers its first failure, and the decode functions check for it
 * before they hand out a value, so partly read content does not escape.
 */
#include "engine/StandardCodec.h"

#include <QtEndian>

#include <cstring>

namespace engine {
namespace {

// These numbers are the wire format and must not change. The Writer emits no typed number lists;
// the Reader turns those into ordinary lists, so one that is decoded and encoded again comes out
// as kList with a tag per element.
enum Tag : quint8 {
    kNull = 0, kTrue = 1, kFalse = 2, kInt32 = 3, kInt64 = 4, kLargeInt = 5, kDouble = 6, kString = 7,
    kUint8List = 8, kInt32List = 9, kInt64List = 10, kFloat64List = 11, kList = 12, kMap = 13, kFloat32List = 14,
};

// Deep nesting is legal on the wire but no channel of ours needs it; the bound keeps a hostile message from
// exhausting the stack.
constexpr int kMaxDepth = 256;

class Writer
{
public:
    QByteArray bytes;

    void byte(quint8 b) { bytes.append(char(b)); }
    template<typename T> void number(T v)
    {
        char buf[sizeof(T)];
        qToLittleEndian(v, buf);
        bytes.append(buf, sizeof(T));
    }
    // Pads with zeros up to a multiple of the alignment, counted from the first byte of the
    // message and not of the value. In a success envelope holding a double, the kind and tag take
    // bytes 0 and 1, six zeros follow, and the number starts at byte 8.
    void align(int alignment)
    {
        while (bytes.size() % alignment != 0)
            byte(0);
    }
    // Small counts take one byte; 254 and 255 announce a 16-bit or 32-bit count. So 253 is the
    // single byte 253, 300 becomes 254, 44, 1, and 70000 becomes 255, 112, 17, 1, 0.
    void size(quint32 n)
    {
        if (n < 254) {
            byte(quint8(n));
        } else if (n <= 0xffff) {
            byte(254);
            number<quint16>(quint16(n));
        } else {
            byte(255);
            number<quint32>(n);
        }
    }
    void string(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        size(quint32(utf8.size()));
        bytes.append(utf8);
    }
    void value(const Value &v)
    {
        switch (v.type()) {
        case Value::Type::Null: byte(kNull); break;
        case Value::Type::Bool: byte(v.toBool() ? kTrue : kFalse); break;
        case Value::Type::Int32: byte(kInt32); number<qint32>(qint32(v.toInt())); break;
        case Value::Type::Int64: byte(kInt64); number<qint64>(v.toInt()); break;
        case Value::Type::Double: {
            byte(kDouble);
            align(8);
            number<double>(v.toDouble());
            break;
        }
        case Value::Type::String: byte(kString); string(v.toString()); break;
        case Value::Type::Bytes: {
            const QByteArray b = v.toBytes();
            byte(kUint8List);
            size(quint32(b.size()));
            bytes.append(b);
            break;
        }
        case Value::Type::List: {
            const ValueList list = v.toList();
            byte(kList);
            size(quint32(list.size()));
            for (const Value &item : list)
                value(item);
            break;
        }
        case Value::Type::Map: {
            const ValueMap map = v.toMap();
            byte(kMap);
            size(quint32(map.size()));
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                // Keys carry a tag like other values, because the Reader reads them through
                // value() too.
                byte(kString);
                string(it.key());
                value(it.value());
            }
            break;
        }
        }
    }
};

// Walks the bytes once from the front. After a failure need() refuses further reads, so they
// return zero or empty values without moving, and callers can check failed() after several steps
// instead of after each. The byte array is held by reference and must outlive the reader.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    [[nodiscard]] bool failed() const { return m_error.has_value(); }
    [[nodiscard]] DecodeError error() const { return *m_error; }
    [[nodiscard]] bool atEnd() const { return m_pos == m_bytes.size(); }
    [[nodiscard]] qsizetype remaining() const { return m_bytes.size() - m_pos; }
    [[nodiscard]] qsizetype position() const { return m_pos; }

    void fail(const QString &message)
    {
        // The first error is kept, since later ones would only follow from it.
        if (!m_error)
            m_error = DecodeError{message, m_pos};
    }

    bool need(qsizetype n, const char *what)
    {
        if (failed())
            return false;
        if (n < 0 || remaining() < n) {
            fail(QStringLiteral("truncated message: %1 needs %2 bytes, %3 left")
                     .arg(QLatin1String(what)).arg(n).arg(remaining()));
            return false;
        }
        return true;
    }

    quint8 byte(const char *what)
    {
        if (!need(1, what))
            return 0;
        return quint8(m_bytes.at(m_pos++));
    }

    template<typename T> T number(const char *what)
    {
        if (!need(sizeof(T), what))
            return T{};
        T v = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return v;
    }

    void align(int alignment)
    {
        // At position 2 with alignment 8 this gives 6. The outer remainder turns 8 into 0 when the
        // position is already aligned.
        const qsizetype pad = (alignment - m_pos % alignment) % alignment;
        if (need(pad, "alignment"))
            m_pos += pad;
    }

    qsizetype size()
    {
        // A failed read yields 0 here, which looks like an empty count; callers find out through
        // failed().
        const quint8 first = byte("size");
        if (first < 254)
            return first;
        if (first == 254)
            return number<quint16>("size");
        return qsizetype(number<quint32>("size"));
    }

    QByteArray raw(qsizetype n, const char *what)
    {
        if (!need(n, what))
            return {};
        QByteArray out(m_bytes.constData() + m_pos, n);
        m_pos += n;
        return out;
    }

    std::optional<QString> utf8(qsizetype n)
    {
        const QByteArray b = raw(n, "string");
        if (failed())
            return std::nullopt;
        QString s = QString::fromUtf8(b);
        // fromUtf8() replaces malformed bytes instead of reporting them, so the text is encoded
        // again and compared: a lone byte FF would come back as EF BF BD.
        if (s.toUtf8() != b) {
            fail(QStringLiteral("string is not valid UTF-8"));
            return std::nullopt;
        }
        return s;
    }

    // A count of elements each at least elementBytes long must fit in what is left, or the message lies.
    bool plausibleCount(qsizetype count, qsizetype elementBytes)
    {
        if (failed())
            return false;
        // Dividing avoids the overflow that multiplying count by size could cause. With 10 bytes
        // left and 8-byte elements one fits, so a count of 2 is refused before memory is reserved
        // for it.
        if (count > remaining() / std::max<qsizetype>(elementBytes, 1)) {
            fail(QStringLiteral("truncated message: %1 elements announced, %2 bytes left").arg(count).arg(remaining()));
            return false;
        }
        return true;
    }

    Value value(int depth = 0)
    {
        // The outermost value has depth 0, so a value at depth 256 is still read and one at 257
        // fails.
        if (depth > kMaxDepth) {
            fail(QStringLiteral("message nested too deeply"));
            return {};
        }
        const quint8 tag = byte("type tag");
        if (failed())
            return {};
        switch (tag) {
        case kNull: return {};
        case kTrue: return true;
        case kFalse: return false;
        case kInt32: return int(number<qint32>("int32"));
        case kInt64: return std::int64_t(number<qint64>("int64"));
        case kDouble:
            align(8);
            return number<double>("double");
        case kString: {
            const qsizetype n = size();
            auto s = utf8(n);
            return s ? Value(*s) : Value();
        }
        case kUint8List: {
            const qsizetype n = size();
            return raw(n, "byte list");
        }
        case kInt32List: return numericList<qint32>(4, "int32 list");
        case kInt64List: return numericList<qint64>(8, "int64 list");
        case kFloat64List: return numericList<double>(8, "float64 list");
        case kFloat32List: return numericList<float>(4, "float32 list");
        case kList: {
            const qsizetype n = size();
            // Even the smallest element, such as null, takes its one tag byte.
            if (!plausibleCount(n, 1))
                return {};
            ValueList list;
            list.reserve(n);
            for (qsizetype i = 0; i < n && !failed(); ++i)
                list.append(value(depth + 1));
            return list;
        }
        case kMap: {
            const qsizetype n = size();
            // An entry needs at least two bytes, a tag for the key and one for the value.
            if (!plausibleCount(n, 2))
                return {};
            ValueMap map;
            for (qsizetype i = 0; i < n && !failed(); ++i) {
                const qsizetype keyAt = m_pos;
                const Value key = value(depth + 1);
                if (failed())
                    break;
                if (!key.isString()) {
                    // The key has been read completely by now; going back makes the error point at
                    // its tag.
                    m_pos = keyAt;
                    fail(QStringLiteral("map key is not a string"));
                    break;
                }
                map.insert(key.toString(), value(depth + 1));
            }
            return map;
        }
        case kLargeInt:
            // Steps back over the tag, so the reported position is that of the value refused.
            m_pos -= 1;
            fail(QStringLiteral("integers wider than 64 bits are not supported"));
            return {};
        default:
            m_pos -= 1;
            fail(QStringLiteral("unknown type tag %1").arg(tag));
            return {};
        }
    }

private:
    template<typename T> Value numericList(int width, const char *what)
    {
        const qsizetype n = size();
        // The padding sits between the count and the first element; the elements then follow
        // without tags or gaps.
        align(width);
        if (!plausibleCount(n, width))
            return {};
        ValueList list;
        list.reserve(n);
        // No check for failure is needed in the loop: the count was already found to fit in the
        // bytes left.
        for (qsizetype i = 0; i < n; ++i) {
            const T v = number<T>(what);
            if constexpr (std::is_floating_point_v<T>)
                list.append(double(v));
            else if constexpr (sizeof(T) == 4)
                list.append(int(v));
            else
                list.append(std::int64_t(v));
        }
        return list;
    }

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    std::optional<DecodeError> m_error;
};

} // namespace

QByteArray StandardCodec::encodeMessage(const Value &value)
{
    Writer w;
    w.value(value);
    return w.bytes;
}

Decoded<Value> StandardCodec::decodeMessage(const QByteArray &bytes)
{
    // An empty message stands for null, although the Writer gives null a tag byte of its own.
    if (bytes.isEmpty())
        return Value();
    Reader r(bytes);
    Value v = r.value();
    if (!r.failed() && !r.atEnd())
        r.fail(QStringLiteral("%1 unread bytes after the value").arg(r.remaining()));
    if (r.failed())
        return r.error();
    return v;
}

QByteArray StandardCodec::encodeMethodCall(const MethodCall &call)
{
    // The name and the arguments are two values in a row with no count around them. A call of
    // "play" with null is 7, 4, the four letters, then 0.
    Writer w;
    w.value(call.method);
    w.value(call.arguments);
    return w.bytes;
}

Decoded<MethodCall> StandardCodec::decodeMethodCall(const QByteArray &bytes)
{
    Reader r(bytes);
    const Value method = r.value();
    if (!r.failed() && !method.isString())
        r.fail(QStringLiteral("method name is not a string"));
    Value args;
    // A message that ends after the name is a call with null arguments.
    if (!r.failed())
        args = r.atEnd() ? Value() : r.value();
    if (!r.failed() && !r.atEnd())
        r.fail(QStringLiteral("%1 unread bytes after the call").arg(r.remaining()));
    if (r.failed())
        return r.error();
    return MethodCall{method.toString(), args};
}

QByteArray StandardCodec::encodeSuccessEnvelope(const Value &result)
{
    Writer w;
    w.byte(0);
    w.value(result);
    return w.bytes;
}

QByteArray StandardCodec::encodeErrorEnvelope(const QString &code, const std::optional<QString> &message,
                                              const Value &details)
{
    // The kind byte 1 is followed by code, message and details, in this order. A missing message
    // is written as null, so the details stay the third value.
    Writer w;
    w.byte(1);
    w.value(code);
    w.value(message ? Value(*message) : Value());
    w.value(details);
    return w.bytes;
}

MethodResult StandardCodec::decodeEnvelope(const QByteArray &bytes)
{
    // No bytes at all means that nobody handled the call: the messenger answers so for a channel
    // without a handler, and the responder for an unknown method.
    if (bytes.isEmpty())
        return MethodResult::notImplemented();
    Reader r(bytes);
    const quint8 kind = r.byte("envelope");
    if (kind == 0) {
        const Value v = r.value();
        // Bytes left after the result make the reply malformed, and it falls through to the error
        // at the end.
        if (!r.failed() && r.atEnd())
            return MethodResult::success(v);
    } else if (kind == 1) {
        const Value code = r.value();
        const Value message = r.failed() ? Value() : r.value();
        const Value details = r.failed() ? Value() : r.value();
        // A trailing stack trace is allowed by the encoding; it carries nothing we show.
        if (!r.failed() && !r.atEnd())
            (void)r.value();
        if (!r.failed() && r.atEnd() && code.isString() && (message.isNull() || message.isString()))
            return MethodResult::error(code.toString(),
                                       message.isString() ? std::optional<QString>(message.toString()) : std::nullopt,
                                       details);
    }
    // A reply can be readable and still wrong, for example with an unknown kind or a code that is
    // not a string; the reader then has no error to quote. Either way the caller gets an error
    // result, not an exception.
    const QString why = r.failed() ? r.error().message : QStringLiteral("unrecognised reply envelope");
    return MethodResult::error(QStringLiteral("malformed_reply"), why);
}

} // namespace engine
