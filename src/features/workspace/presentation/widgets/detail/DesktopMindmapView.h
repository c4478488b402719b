#pragma once

#include "features/workspace/domain/MindmapStructure.h"

#include <QList>
#include <QSet>
#include <QWidget>

class DesktopButton;
class MindmapBranchCard;
class QVBoxLayout;

namespace theme {
enum class Color;
}

// A recording's mind map as a structure, in one scrolling column: the centre label in a dark bubble with a short
// line under it, one card per named branch in the branch's colour (a branch without a name is not drawn but keeps
// its index, so the colours and the open set count it), "외 N개" after the last card when the structure left
// branches out, and "모두 접기" / "모두 펼치기" at the end. Without any branch it shows only "마인드맵 내용이
// 없습니다.". Which branches are open is this view's own: the first one when it is made, kept when it is given a
// changed structure.
//
// The cards are made in their order, so Tab visits them so without any reordering. Opening many at once builds
// their bodies a few at a time, one share per turn of the event loop, so the window answers meanwhile.
class DesktopMindmapView : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopMindmapView(MindmapStructure structure, QWidget *parent = nullptr);

    /// Another structure; the open branches stay as they are.
    void setStructure(MindmapStructure structure);
    [[nodiscard]] const MindmapStructure &structure() const { return m_structure; }
    /// The indices (among all branches read) of the open ones.
    [[nodiscard]] const QSet<int> &expanded() const { return m_expanded; }
    /// The cards of the named branches, in branch order, with the index each stands for.
    [[nodiscard]] const QList<MindmapBranchCard *> &cards() const { return m_cards; }
    [[nodiscard]] const QList<int> &cardIndices() const { return m_cardIndices; }
    /// "모두 접기" / "모두 펼치기"; null without branches.
    [[nodiscard]] DesktopButton *expandAllButton() const { return m_expandAll; }
    /// "외 N개"; null while no branch was left out.
    [[nodiscard]] QWidget *leftOutLabel() const { return m_leftOut; }
    /// Whether the open state is shown on every card (bodies may still be on their way after "모두 펼치기").
    [[nodiscard]] bool settled() const { return m_pendingFrom < 0; }

    /// Branch i's colour: entry i modulo 10 of the palette.
    [[nodiscard]] static theme::Color branchColour(int index);

private:
    void rebuild();
    void toggle(int index);
    void expandOrCollapseAll();
    void showOpenState();
    void applyOpenState(qsizetype from);

    MindmapStructure m_structure;
    QSet<int> m_expanded{0};
    QList<MindmapBranchCard *> m_cards;
    QList<int> m_cardIndices;
    DesktopButton *m_expandAll = nullptr;
    QWidget *m_leftOut = nullptr;
    QWidget *m_content = nullptr;
    qsizetype m_pendingFrom = -1;  // the first card whose open state is still to be applied
    int m_openPass = 0;            // a newer showing of the open state drops the older's queued share
};
