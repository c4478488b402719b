#pragma once

#include <QList>
#include <QString>

// What a share link shares, with the value the backend knows and the label the share panel shows.
class DesktopShareSourceType
{
public:
    enum Value { recording, aiNote };

    constexpr DesktopShareSourceType(Value v) : m_v(v) {}  // NOLINT: values convert like an enumeration's
    constexpr operator Value() const { return m_v; }

    [[nodiscard]] QString value() const;
    [[nodiscard]] QString label() const;
    /// "DesktopShareSourceType.aiNote"; for debugging only, never sent.
    [[nodiscard]] QString toString() const;

    /// aiNote for exactly "ai_note", recording for anything else.
    [[nodiscard]] static DesktopShareSourceType fromValue(const QString &value);
    [[nodiscard]] static QList<DesktopShareSourceType> values() { return {recording, aiNote}; }

private:
    Value m_v;
};
