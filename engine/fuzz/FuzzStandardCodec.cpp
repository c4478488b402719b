// libFuzzer target for the message decoder: any bytes must give a value or a decode error, never a crash or an
// out-of-bounds read. Build with clang: cmake -DVELMORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
#include "engine/StandardCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto value = engine::StandardCodec::decodeMessage(bytes);
    if (const auto *v = std::get_if<engine::Value>(&value)) {
        // What decodes must survive its own encoding unchanged (compared as bytes, so NaN counts as equal).
        const QByteArray once = engine::StandardCodec::encodeMessage(*v);
        const auto again = engine::StandardCodec::decodeMessage(once);
        if (!std::holds_alternative<engine::Value>(again) ||
            engine::StandardCodec::encodeMessage(std::get<engine::Value>(again)) != once)
            __builtin_trap();
    }
    (void)engine::StandardCodec::decodeMethodCall(bytes);
    (void)engine::StandardCodec::decodeEnvelope(bytes);
    return 0;
}
