/*
 * Converts the two share kinds to texts and back; value, label and toString each test for aiNote
 * alone, so a further enumerator would come out as a recording until every function handles it.
 */
#include "features/workspace/domain/DesktopShareSourceType.h"

QString DesktopShareSourceType::value() const
{
    return m_v == aiNote ? QStringLiteral("ai_note") : QStringLiteral("recording");
}

QString DesktopShareSourceType::label() const
{
    return m_v == aiNote ? QStringLiteral("AI 노트") : QStringLiteral("녹음");
}

QString DesktopShareSourceType::toString() const
{
    return m_v == aiNote ? QStringLiteral("DesktopShareSourceType.aiNote") : QStringLiteral("DesktopShareSourceType.recording");
}

DesktopShareSourceType DesktopShareSourceType::fromValue(const QString &value)
{
    return value == QLatin1String("ai_note") ? aiNote : recording;
}
