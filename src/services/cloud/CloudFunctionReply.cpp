/*
 * Turns a decoded answer into an envelope whose parts can be read without further type checks.
 */
#include "services/cloud/CloudFunctionReply.h"

#include "services/cloud/CloudChangeError.h"

CloudFunctionReply CloudFunctionReply::read(const json::Json &answer)
{
    CloudFunctionReply reply;
    if (const auto map = json::asMap(answer)) {
        reply.m_raw = *map;
        reply.m_success = json::flagAt(*map, "success");
        // A `data` that is null, a list or text leaves m_hasData false and m_data the empty
        // object.
        if (const auto data = json::asMap(json::at(*map, "data"))) {
            reply.m_data = *data;
            reply.m_hasData = true;
        }
    }
    return reply;
}

QString CloudFunctionReply::message() const
{
    return json::textAt(m_raw, "message");
}

void CloudFunctionReply::failChange(const QString &fallback) const
{
    const QString said = message();
    throw CloudChangeError(said.isEmpty() ? fallback : said);
}
