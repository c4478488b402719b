/*
 * Builds templates from the server's JSON or as the fixed basic entry, which its empty id marks.
 */
#include "features/workspace/regenerate/DesktopSummaryTemplate.h"

DesktopSummaryTemplate DesktopSummaryTemplate::fromJson(const json::Json &object)
{
    // Values are matched by position, so they must follow the declaration order of the fields.
    return {json::textAt(object, "id"), json::textAt(object, "label"), json::textAt(object, "description"),
            json::textAt(object, "category_id"), json::textAt(object, "category_label")};
}

DesktopSummaryTemplate DesktopSummaryTemplate::basic()
{
    return {QString(), QStringLiteral("기본"), QStringLiteral("AI 가 녹음 내용을 보고 알맞은 구성으로 정리합니다"), QString(),
            QString()};
}
