#pragma once

#include "core/JsonReaders.h"

#include <QString>

// One related-information suggestion: what kind of look-up (`action`, handed back to the server unchanged), the
// text shown (`label`) and what to look up (`query`).
class DesktopAiSuggestion
{
public:
    DesktopAiSuggestion(QString action, QString label, QString query);

    /// Never fails: each field is the trimmed text form of its key, "" when missing or null. "icon" is ignored.
    [[nodiscard]] static DesktopAiSuggestion fromJson(const json::Json &map);

    [[nodiscard]] const QString &action() const { return m_action; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] const QString &query() const { return m_query; }
    /// All three are non-empty.
    [[nodiscard]] bool isValid() const;

    friend bool operator==(const DesktopAiSuggestion &, const DesktopAiSuggestion &) = default;

private:
    QString m_action;
    QString m_label;
    QString m_query;
};
