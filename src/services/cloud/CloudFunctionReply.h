#pragma once

#include "core/JsonReaders.h"

#include <nlohmann/json.hpp>

#include <QString>

// The envelope every action of the cloud hosted function answers with: `success` (only JSON true counts),
// `data` (an object) and `message` (a Korean sentence for the user). An answer that is not an object is an
// answer without success.
class CloudFunctionReply
{
public:
    [[nodiscard]] static CloudFunctionReply read(const json::Json &answer);

    [[nodiscard]] bool success() const { return m_success; }
    /// The `data` object, or an empty object when there is none.
    [[nodiscard]] const json::Json &data() const { return m_data; }
    [[nodiscard]] bool hasData() const { return m_hasData; }
    [[nodiscard]] const json::Json &raw() const { return m_raw; }
    /// The text of `message`, "" when missing.
    [[nodiscard]] QString message() const;

    /// Throws CloudChangeError with the backend's message when it is not empty, else with fallback.
    [[noreturn]] void failChange(const QString &fallback) const;

private:
    json::Json m_raw = json::Json::object();
    json::Json m_data = json::Json::object();
    bool m_success = false;
    bool m_hasData = false;
};
