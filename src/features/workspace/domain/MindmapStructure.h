#pragma once

#include "core/JsonReaders.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One entry of a branch's details as drawn: a label chip (when not empty) over its bullets.
struct MindmapDetail
{
    QString label;
    QStringList bullets;

    friend bool operator==(const MindmapDetail &, const MindmapDetail &) = default;
};

// One branch of a recording's mind map. A branch whose title is empty is not drawn, but it keeps its place: its
// colour and whether it is open go by its index among all the branches read.
struct MindmapBranch
{
    QString title;
    QList<MindmapDetail> details;
    QStringList children;  // drawn as chips

    friend bool operator==(const MindmapBranch &, const MindmapBranch &) = default;
};

// A recording's mind map as a structure: the JSON object of the AI result's "mindmap", read leniently. Every key is
// optional and a null reads as a missing key; a text is a value's text form (json::text) trimmed, so a number or an
// object where a text belongs shows as its text, and malformed parts are skipped, never reported.
//
// Read within the AI result's bounds (AiResultCut): the first 500 branches, 200 details and 100 children a branch,
// 100 items a detail; the branches past them are counted, so the view can say how many it leaves out.
class MindmapStructure
{
public:
    /// The structure of an object; nothing for anything else (a list, a text, null). leftOutBefore: branches a
    /// reading of the answer already left out behind the ones value holds.
    [[nodiscard]] static std::optional<MindmapStructure> read(const json::Json &value, qsizetype leftOutBefore = 0);

    /// "center": empty when missing.
    [[nodiscard]] const QString &center() const { return m_center; }
    /// "branches": its object elements, in order; other elements are skipped and not counted.
    [[nodiscard]] const QList<MindmapBranch> &branches() const { return m_branches; }
    /// The branches (object elements) past the last one read.
    [[nodiscard]] qsizetype branchesLeftOut() const { return m_leftOut; }

    /// A value's text form, trimmed; null gives an empty text.
    [[nodiscard]] static QString textForm(const json::Json &value);
    /// A list's elements in text form, without nulls and empty texts; anything but a list gives none.
    [[nodiscard]] static QStringList stringsOf(const json::Json &value);

    friend bool operator==(const MindmapStructure &, const MindmapStructure &) = default;

private:
    QString m_center;
    QList<MindmapBranch> m_branches;
    qsizetype m_leftOut = 0;
};
