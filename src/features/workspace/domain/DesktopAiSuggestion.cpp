/*
 * Reads a suggestion without judging it: fromJson trims the texts, and the caller then asks
 * isValid whether to keep it.
 */
#include "features/workspace/domain/DesktopAiSuggestion.h"

DesktopAiSuggestion::DesktopAiSuggestion(QString action, QString label, QString query)
    : m_action(std::move(action)), m_label(std::move(label)), m_query(std::move(query))
{
}

DesktopAiSuggestion DesktopAiSuggestion::fromJson(const json::Json &map)
{
    return DesktopAiSuggestion(json::textAt(map, "action").trimmed(), json::textAt(map, "label").trimmed(),
                               json::textAt(map, "query").trimmed());
}

bool DesktopAiSuggestion::isValid() const
{
    // Tests emptiness only, so a text of spaces fails just because fromJson trimmed it.
    return !m_action.isEmpty() && !m_label.isEmpty() && !m_query.isEmpty();
}
