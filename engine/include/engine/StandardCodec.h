#pragma once

#include "engine/EngineExport.h"
#include "engine/MethodCall.h"
#include "engine/Value.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace engine {

// The error of a decode: what was wrong and where in the bytes.
struct DecodeError
{
    QString message;
    qsizetype offset = 0;
};

template<typename T>
using Decoded = std::variant<T, DecodeError>;

// The standard message encoding: one type tag byte per value, little-endian numbers, sizes in one byte below 254,
// else 254 + uint16 or 255 + uint32; doubles and numeric arrays aligned to their element size from the message start.
// Maps may carry any key on the wire; keys that are not strings are refused, since every channel of ours keys by text.
class VELMORA_ENGINE_EXPORT StandardCodec
{
public:
    [[nodiscard]] static QByteArray encodeMessage(const Value &value);
    [[nodiscard]] static Decoded<Value> decodeMessage(const QByteArray &bytes);

    [[nodiscard]] static QByteArray encodeMethodCall(const MethodCall &call);
    [[nodiscard]] static Decoded<MethodCall> decodeMethodCall(const QByteArray &bytes);

    // Reply envelopes: success is 0 + value; error is 1 + code + message (string or null) + details.
    // Not implemented is the empty reply.
    [[nodiscard]] static QByteArray encodeSuccessEnvelope(const Value &result);
    [[nodiscard]] static QByteArray encodeErrorEnvelope(const QString &code, const std::optional<QString> &message,
                                                        const Value &details);
    [[nodiscard]] static MethodResult decodeEnvelope(const QByteArray &bytes);
};

} // namespace engine
