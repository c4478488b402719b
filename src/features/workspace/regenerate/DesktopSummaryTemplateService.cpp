#include "features/workspace/regenerate/DesktopSummaryTemplateService.h"

#include "features/workspace/suggestions/RestApiClient.h"

#include <optional>

namespace {

std::optional<QList<DesktopSummaryTemplate>> g_cache;

} // namespace

QCoro::Task<QList<DesktopSummaryTemplate>> DesktopSummaryTemplateService::load()
{
    if (g_cache) {
        // A copy: QCoro moves from a non-const lvalue handed to co_return, which would empty the cache for the
        // next opening.
        QList<DesktopSummaryTemplate> kept = *g_cache;
        co_return kept;
    }
    std::optional<json::Json> answer;
    try {
        const RestApiClient::Reply reply =
            co_await RestApiClient::send("GET", QStringLiteral("/summary_templates"), {}, kTimeout);
        if (reply.status == 200)
            answer = json::parse(reply.body);
    } catch (...) {
        // Any failure leaves the picker with its basic row; the next opening asks again.
    }
    if (!answer || !json::at(*answer, "templates").is_array())
        co_return g_cache.value_or(QList<DesktopSummaryTemplate>());
    const json::Json &list = json::at(*answer, "templates");

    QList<DesktopSummaryTemplate> templates;
    for (const json::Json &element : list) {
        if (!element.is_object())
            continue;
        DesktopSummaryTemplate t = DesktopSummaryTemplate::fromJson(element);
        if (!t.id.isEmpty() && !t.label.isEmpty())
            templates.append(std::move(t));
    }
    g_cache = templates;
    co_return templates;
}

void DesktopSummaryTemplateService::resetForTesting()
{
    g_cache.reset();
}
