#pragma once

#include "core/JsonReaders.h"

#include <QString>

// One action item of an AI note: who does what by when.
class DesktopAiNoteAction
{
public:
    DesktopAiNoteAction(QString who, QString task, QString due)
        : m_who(std::move(who)), m_task(std::move(task)), m_due(std::move(due))
    {
    }

    /// Never fails; each field is its key's text, else "".
    [[nodiscard]] static DesktopAiNoteAction fromJson(const json::Json &map);

    [[nodiscard]] const QString &who() const { return m_who; }
    [[nodiscard]] const QString &task() const { return m_task; }
    [[nodiscard]] const QString &due() const { return m_due; }

    friend bool operator==(const DesktopAiNoteAction &, const DesktopAiNoteAction &) = default;

private:
    QString m_who;
    QString m_task;
    QString m_due;
};
