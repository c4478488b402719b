#pragma once

#include <QList>
#include <QString>

// How much of its source a share link shows, with the backend's value and the share panel's label.
class DesktopShareScope
{
public:
    enum Value { summary, transcriptSummary, full };

    constexpr DesktopShareScope(Value v) : m_v(v) {}  // NOLINT: values convert like an enumeration's
    constexpr operator Value() const { return m_v; }

    [[nodiscard]] QString value() const;
    [[nodiscard]] QString label() const;
    /// "DesktopShareScope.full"; for debugging only, never sent.
    [[nodiscard]] QString toString() const;

    /// The scope whose value is exactly the text (case counts); summary when none is.
    [[nodiscard]] static DesktopShareScope fromValue(const QString &value);
    [[nodiscard]] static QList<DesktopShareScope> values() { return {summary, transcriptSummary, full}; }

private:
    Value m_v;
};
