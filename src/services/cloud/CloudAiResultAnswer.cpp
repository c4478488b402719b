/*
 * Parses an undecoded AI answer within the bounds of AiResultCut, unwraps the reply and returns
 * its result together with a record of what was cut.
 */
#include "services/cloud/CloudAiResultAnswer.h"

#include "core/BoundedJson.h"
#include "services/backend/BackendError.h"
#include "services/cloud/CloudFunctionReply.h"

std::optional<DesktopCloudAiResult> CloudAiResultAnswer::read(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return std::nullopt;
    // The same path sets the bounds and later picks out the cuts, so both must name where the
    // result sits in the answer: data, then result.
    const BoundedJson::Place at{"data", "result"};
    std::optional<BoundedJson::Result> answer = BoundedJson::parse(body, AiResultCut::bounds(at));
    if (!answer)
        throw BackendError(BackendError::Kind::Malformed, BackendError::Area::Functions,
                           QStringLiteral("The AI result is not JSON."));
    const CloudFunctionReply reply = CloudFunctionReply::read(answer->value);
    if (!reply.success())
        return std::nullopt;
    const std::optional<json::Json> result = json::asMap(json::at(reply.data(), "result"));
    if (!result)
        return std::nullopt;
    return DesktopCloudAiResult::fromJson(*result).copyWithCut(AiResultCut::of(answer->cuts, at));
}
