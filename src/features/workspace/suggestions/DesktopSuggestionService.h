#pragma once

#include "features/workspace/domain/DesktopAiSuggestion.h"
#include "features/workspace/suggestions/OrbetteSuggestionResult.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>

// Related-information suggestions from the maker's REST API: which suggestions a text holds (extract) and what
// one of them resolves to (resolve). Both keep process-wide caches of good answers, so a text is extracted and a
// suggestion with content resolved at most once per run; failures are never kept, so asking again retries.
// Never fails: a failed extraction gives no suggestions, a failed resolution a result carrying the sentence for
// the user.
class DesktopSuggestionService
{
public:
    static constexpr std::chrono::seconds kTimeout{12};

    /// The valid suggestions of the trimmed text; none (and no request) for a blank one, or when the call
    /// failed. Never throws.
    [[nodiscard]] static QCoro::Task<QList<DesktopAiSuggestion>> extract(QString text);
    /// What the suggestion leads to, or a failed outcome with the Korean sentence to show (a time-out, too many
    /// requests, any other failure each have their own). Never throws.
    [[nodiscard]] static QCoro::Task<OrbetteSuggestionResult> resolve(QString action, QString query);

    /// Forgets both caches (tests).
    static void resetForTesting();
};
