// The channel codec's decoders: any bytes give a value or a decode error, never a crash or an out-of-bounds read,
// and whatever decodes survives its own encoding: decode, encode, decode gives the same value, call or reply.
#include "engine/StandardCodec.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using engine::StandardCodec;
using engine::Value;

// Value equality with NaN equal to itself (bit for bit), which operator== cannot give.
bool same(const Value &a, const Value &b)
{
    // An int32 5 and an int64 5 count as different, so a round trip that changes the integer's
    // width fails.
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Value::Type::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // The bytes are compared, so 0.0 and -0.0 differ here although == calls them equal.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    // Lists and maps are walked item by item because their own == would compare a nested NaN as
    // unequal.
    case Value::Type::List: {
        const auto l = a.toList(), r = b.toList();
        if (l.size() != r.size())
            return false;
        for (qsizetype i = 0; i < l.size(); ++i)
            if (!same(l[i], r[i]))
                return false;
        return true;
    }
    case Value::Type::Map: {
        const auto l = a.toMap(), r = b.toMap();
        // With equal keys on both sides, the lookup in r below always finds an entry and never
        // falls back to a default value.
        if (l.keys() != r.keys())
            return false;
        for (auto it = l.cbegin(); it != l.cend(); ++it)
            if (!same(it.value(), r.value(it.key())))
                return false;
        return true;
    }
    default: return a == b;
    }
}

// The trap ends the process, which the fuzzer reports as a finding, and unlike assert() it stays
// active when NDEBUG is defined.
void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// A decode error on the raw input is a valid outcome and ends the test; once a value was read, an
// error on its re-encoded form is a failure.
void message(const QByteArray &bytes)
{
    const auto decoded = StandardCodec::decodeMessage(bytes);
    const auto *value = std::get_if<Value>(&decoded);
    if (!value)
        return;
    const auto again = StandardCodec::decodeMessage(StandardCodec::encodeMessage(*value));
    check(std::holds_alternative<Value>(again) && same(std::get<Value>(again), *value));
}

void methodCall(const QByteArray &bytes)
{
    const auto decoded = StandardCodec::decodeMethodCall(bytes);
    const auto *call = std::get_if<engine::MethodCall>(&decoded);
    if (!call)
        return;
    const auto again = StandardCodec::decodeMethodCall(StandardCodec::encodeMethodCall(*call));
    const auto *back = std::get_if<engine::MethodCall>(&again);
    // The null test comes first, so a failed second decode traps in check() instead of being
    // dereferenced.
    check(back && back->method == call->method && same(back->arguments, call->arguments));
}

void envelope(const QByteArray &bytes)
{
    const engine::MethodResult result = StandardCodec::decodeEnvelope(bytes);
    // Stays empty when the result is neither success nor error, so an empty envelope must then
    // decode to that same third kind.
    QByteArray encoded;
    if (result.isSuccess())
        encoded = StandardCodec::encodeSuccessEnvelope(result.value());
    else if (result.isError())
        encoded = StandardCodec::encodeErrorEnvelope(result.errorCode(), result.errorMessage(), result.errorDetails());
    const engine::MethodResult back = StandardCodec::decodeEnvelope(encoded);
    // Value and error fields are compared whatever the kind, so a field that should be unset must
    // also match after the round trip.
    check(back.kind() == result.kind() && same(back.value(), result.value()) &&
          back.errorCode() == result.errorCode() && back.errorMessage() == result.errorMessage() &&
          same(back.errorDetails(), result.errorDetails()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The same bytes go to all three decoders, so one input exercises each format.
    message(bytes);
    methodCall(bytes);
    envelope(bytes);
    return 0;
}
