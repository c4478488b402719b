/*
 * Maps each share scope to its backend value, label and debug name, and finds a scope again from
 * its backend value.
 */
#include "features/workspace/domain/DesktopShareScope.h"

QString DesktopShareScope::value() const
{
    switch (m_v) {
    case summary: return QStringLiteral("summary");
    case transcriptSummary: return QStringLiteral("transcript_summary");
    case full: return QStringLiteral("full");
    }
    // Only a value outside the enumeration gets here.
    return {};
}

QString DesktopShareScope::label() const
{
    switch (m_v) {
    case summary: return QStringLiteral("요약만");
    case transcriptSummary: return QStringLiteral("전사+요약");
    case full: return QStringLiteral("전체");
    }
    return {};
}

QString DesktopShareScope::toString() const
{
    switch (m_v) {
    case summary: return QStringLiteral("DesktopShareScope.summary");
    case transcriptSummary: return QStringLiteral("DesktopShareScope.transcriptSummary");
    case full: return QStringLiteral("DesktopShareScope.full");
    }
    return {};
}

DesktopShareScope DesktopShareScope::fromValue(const QString &value)
{
    // Compares with value() instead of keeping a second table, so a new scope can be read back
    // once it is in both values() and value().
    for (const DesktopShareScope scope : values())
        if (scope.value() == value)
            return scope;
    return summary;
}
