/*
 * Asks the REST API for a text's suggestions and for what one of them resolves to, turning the
 * JSON answers into typed values. Both coroutines follow one path: look in their own cache, send a
 * POST, check status and shape, convert, then store what is worth keeping. Exceptions from the
 * request end inside them, as an empty list or as a result carrying a message.
 */
#include "features/workspace/suggestions/DesktopSuggestionService.h"

#include "core/Utf8.h"
#include "features/workspace/suggestions/RestApiClient.h"
#include "features/workspace/suggestions/SuggestionTexts.h"
#include "services/UserMessage.h"

#include <QHash>

namespace {

// Built at first use and kept until the process ends. No lock guards either cache, so calls belong
// on one thread.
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
    // The iterator is read before the coroutine can suspend, so no insert by another call can
    // invalidate it.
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
        // A misshapen answer gives an empty list that is not cached, unlike a well-formed answer
        // with an empty array, which is.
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
        // Stored under the same trimmed text the lookup uses, so " a " and "a" share one entry.
        extractCache().insert(trimmed, suggestions);
        co_return suggestions;
    } catch (...) {
        co_return QList<DesktopAiSuggestion>();  // no suggestions, not kept: the next text asks again
    }
}

QCoro::Task<OrbetteSuggestionResult> DesktopSuggestionService::resolve(QString action, QString query)
{
    // Action and query are joined untrimmed: "fx" and "USD" give "fx|USD", and a query with an
    // extra space is a separate entry.
    const QString key = action + u("|") + query;
    if (const auto cached = resolveCache().constFind(key); cached != resolveCache().constEnd())
        co_return *cached;
    json::Json body = json::Json::object();
    body["action"] = json::str(action);
    body["query"] = json::str(query);
    RestApiClient::Reply reply;
    std::optional<QString> failure;
    try {
        reply = co_await RestApiClient::send("POST", u("/ai/suggest/resolve"), json::dump(body), kTimeout);
    } catch (...) {
        // An outcome, never a throw: the call's time-out has its own sentence, anything else is the load failure.
        ErrorWording wording = ErrorWording::always(u(suggestion_texts::kLoadFailed));
        wording.requestTimedOut = u(suggestion_texts::kTooSlow);
        failure = UserMessage::sentence(std::current_exception(), wording);
    }
    if (failure)
        co_return OrbetteSuggestionResult::failed(*failure);
    if (reply.status == 429)
        co_return OrbetteSuggestionResult::failed(u(suggestion_texts::kTooMany));
    const std::optional<json::Json> answer = reply.status == 200 ? json::parse(reply.body) : std::nullopt;
    if (!answer || !answer->is_object())
        co_return OrbetteSuggestionResult::failed(u(suggestion_texts::kLoadFailed));
    OrbetteSuggestionResult result = OrbetteSuggestionResult::fromJson(*answer);
    // A did-you-mean proposal alone does not count as content, so it is returned but asked for
    // again next time.
    if (result.hasContent())
        resolveCache().insert(key, result);
    co_return result;
}

void DesktopSuggestionService::resetForTesting()
{
    extractCache().clear();
    resolveCache().clear();
}
