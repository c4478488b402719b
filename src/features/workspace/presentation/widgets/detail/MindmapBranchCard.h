#pragma once

#include "features/workspace/domain/MindmapStructure.h"
#include "widgets/Card.h"

#include <functional>

class QAbstractButton;

namespace theme {
enum class Color;
}

// One branch of a recording's mind map as a white card: a header with a short bar and the title in the branch's
// colour and a chevron that points right while the branch is closed and turns to point down when it opens; when
// open, the body under it: each detail's label chip and bullets (their text can be selected and copied), then the
// children as outlined chips, or "내용이 없습니다." when the branch holds nothing. Pressing the header (a click,
// Space or Enter) asks to open or close it; whether it is open is the structure view's to say (setOpen).
class MindmapBranchCard : public Card
{
    Q_OBJECT
public:
    MindmapBranchCard(const MindmapBranch &branch, theme::Color colour, bool open, std::function<void()> toggle,
                      QWidget *parent = nullptr);

    [[nodiscard]] QAbstractButton *header() const;
    [[nodiscard]] bool isOpen() const { return m_open; }
    void setOpen(bool open);
    /// The body (null while it was never opened).
    [[nodiscard]] QWidget *body() const { return m_body; }

private:
    void buildBody();

    MindmapBranch m_branch;
    theme::Color m_colour;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
    bool m_open = false;
};
