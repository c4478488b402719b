#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/domain/DesktopAiNoteMindmapBranch.h"

#include <QList>
#include <QString>

// An AI note's mind map: a centre and its branches. The summary regeneration and the note views build their own.
class DesktopAiNoteMindmap
{
public:
    DesktopAiNoteMindmap(QString center, QList<DesktopAiNoteMindmapBranch> branches)
        : m_center(std::move(center)), m_branches(std::move(branches))
    {
    }

    /// Never fails: the centre defaults to "AI 노트"; non-object branches and branches with a blank title are
    /// dropped.
    [[nodiscard]] static DesktopAiNoteMindmap fromJson(const json::Json &map);

    [[nodiscard]] const QString &center() const { return m_center; }
    [[nodiscard]] const QList<DesktopAiNoteMindmapBranch> &branches() const { return m_branches; }

    friend bool operator==(const DesktopAiNoteMindmap &, const DesktopAiNoteMindmap &) = default;

private:
    QString m_center;
    QList<DesktopAiNoteMindmapBranch> m_branches;
};
