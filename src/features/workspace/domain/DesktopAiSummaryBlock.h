#pragma once

#include "core/JsonReaders.h"

#include <QString>

// One titled block of an AI summary. The summary regeneration builds its own.
class DesktopAiSummaryBlock
{
public:
    DesktopAiSummaryBlock(QString title, QString text) : m_title(std::move(title)), m_text(std::move(text)) {}

    /// Never fails: a missing title is "요약", a missing text "".
    [[nodiscard]] static DesktopAiSummaryBlock fromJson(const json::Json &map);

    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QString &text() const { return m_text; }

    friend bool operator==(const DesktopAiSummaryBlock &, const DesktopAiSummaryBlock &) = default;

private:
    QString m_title;
    QString m_text;
};
