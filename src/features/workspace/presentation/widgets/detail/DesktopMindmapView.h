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
// its index, so the colours and the open set count it), and "모두 접기" / "모두 펼치기" at the end. Without any
// branch it shows only "마인드맵 내용이 없습니다.". Which branches are open is this view's own: the first one when
// it is made, kept when it is given a changed structure.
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

    /// Branch i's colour: entry i modulo 10 of the palette.
    [[nodiscard]] static theme::Color branchColour(int index);

private:
    void rebuild();
    void toggle(int index);
    void expandOrCollapseAll();
    void showOpenState();

    MindmapStructure m_structure;
    QSet<int> m_expanded{0};
    QList<MindmapBranchCard *> m_cards;
    QList<int> m_cardIndices;
    DesktopButton *m_expandAll = nullptr;
    QWidget *m_content = nullptr;
};
