#include "features/workspace/suggestions/DesktopSuggestionService.h"

#include "core/Utf8.h"
#include "features/workspace/suggestions/RestApiClient.h"
#include "features/workspace/suggestions/SuggestionTexts.h"
#include "services/backend/BackendError.h"

#include <QHash>

namespace {

QHash<QString, QList<DesktopAiSuggestion>> &extractCache()
{
    static QHash<QString, QList<DesktopAiSuggestion>> cache;
    return cache;
}

QHash<QString, OrbetteSuggestionResult> &resolveCache()
{
    static QHash<QString, OrbetteSuggestionResult> cache;
    return cache;
}

} // namespace

QCoro::Task<QList<DesktopAiSuggestion>> DesktopSuggestionService::extract(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return QList<DesktopAiSuggestion>();
    if (const auto cached = extractCache().constFind(trimmed); cached != extractCache().constEnd())
        co_return *cached;
    json::Json body = json::Json::object();
    body["text"] = json::str(trimmed);
    try {
        const RestApiClient::Reply reply =
            co_await RestApiClient::send("POST", u("/ai/suggest/extract"), json::dump(body), kTimeout);
        if (reply.status != 200)
            co_return QList<DesktopAiSuggestion>();
        const std::optional<json::Json> answer = json::parse(reply.body);
        if (!answer || !answer->is_object() || !json::at(*answer, "suggestions").is_array())
            co_return QList<DesktopAiSuggestion>();
        QList<DesktopAiSuggestion> suggestions;
        for (const json::Json &element : json::at(*answer, "suggestions")) {
            if (!element.is_object())
                continue;
            DesktopAiSuggestion suggestion = DesktopAiSuggestion::fromJson(element);
            if (suggestion.isValid())
                suggestions.append(std::move(suggestion));
        }
        extractCache().insert(trimmed, suggestions);
        co_return suggestions;
    } catch (...) {
        co_return QList<DesktopAiSuggestion>();
    }
}

QCoro::Task<OrbetteSuggestionResult> DesktopSuggestionService::resolve(QString action, QString query)
{
    const QString key = action + u("|") + query;
    if (const auto cached = resolveCache().constFind(key); cached != resolveCache().constEnd())
        co_return *cached;
    json::Json body = json::Json::object();
    body["action"] = json::str(action);
    body["query"] = json::str(query);
    RestApiClient::Reply reply;
    try {
        reply = co_await RestApiClient::send("POST", u("/ai/suggest/resolve"), json::dump(body), kTimeout);
    } catch (const BackendError &error) {
        co_return OrbetteSuggestionResult::failed(error.kind() == BackendError::Kind::Timeout
                                                      ? u(suggestion_texts::kTooSlow)
                                                      : u(suggestion_texts::kLoadFailed));
    } catch (...) {
        co_return OrbetteSuggestionResult::failed(u(suggestion_texts::kLoadFailed));
    }
    if (reply.status == 429)
        co_return OrbetteSuggestionResult::failed(u(suggestion_texts::kTooMany));
    const std::optional<json::Json> answer = reply.status == 200 ? json::parse(reply.body) : std::nullopt;
    if (!answer || !answer->is_object())
        co_return OrbetteSuggestionResult::failed(u(suggestion_texts::kLoadFailed));
    OrbetteSuggestionResult result = OrbetteSuggestionResult::fromJson(*answer);
    if (result.hasContent())
        resolveCache().insert(key, result);
    co_return result;
}

void DesktopSuggestionService::resetForTesting()
{
    extractCache().clear();
    resolveCache().clear();
}
