/*
 * Plain data for one method call and its answer: a call pairs a method name with a single Value,
 * and a result is made by one of three factories and then read by its kind.
 */
#pragma once

#include "engine/EngineExport.h"
#include "engine/Value.h"

#include <QString>

#include <optional>

namespace engine {

struct MethodCall
{
    QString method;
    Value arguments;
};

// What a method call answered: a value, an error with code, message and details, or not implemented.
class VELMORA_ENGINE_EXPORT MethodResult
{
public:
    enum class Kind { Success, Error, NotImplemented };

    [[nodiscard]] static MethodResult success(Value value = {});
    // A message left out stays distinct from an empty one, since it is held as an optional.
    [[nodiscard]] static MethodResult error(QString code, std::optional<QString> message = {}, Value details = {});
    [[nodiscard]] static MethodResult notImplemented();

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isSuccess() const { return m_kind == Kind::Success; }
    [[nodiscard]] bool isError() const { return m_kind == Kind::Error; }
    [[nodiscard]] bool isNotImplemented() const { return m_kind == Kind::NotImplemented; }

    // The reads below don't check the kind, so ask for it first: a null value alone doesn't tell a
    // success from an error.
    [[nodiscard]] const Value &value() const { return m_value; }
    [[nodiscard]] const QString &errorCode() const { return m_code; }
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_message; }
    [[nodiscard]] const Value &errorDetails() const { return m_details; }

private:
    // A default-made result therefore reads as not implemented, not as a success.
    Kind m_kind = Kind::NotImplemented;
    Value m_value;
    QString m_code;
    std::optional<QString> m_message;
    Value m_details;
};

} // namespace engine
