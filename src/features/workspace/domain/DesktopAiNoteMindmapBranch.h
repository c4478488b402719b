#pragma once

#include "core/JsonReaders.h"

#include <QString>
#include <QStringList>

// One branch of an AI note's mind map: a title and its items.
class DesktopAiNoteMindmapBranch
{
public:
    DesktopAiNoteMindmapBranch(QString title, QStringList items) : m_title(std::move(title)), m_items(std::move(items)) {}

    /// Never fails; blank items are dropped, the kept ones keep their order and their spaces.
    [[nodiscard]] static DesktopAiNoteMindmapBranch fromJson(const json::Json &map);

    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QStringList &items() const { return m_items; }

    friend bool operator==(const DesktopAiNoteMindmapBranch &, const DesktopAiNoteMindmapBranch &) = default;

private:
    QString m_title;
    QStringList m_items;
};
