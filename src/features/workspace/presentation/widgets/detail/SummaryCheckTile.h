#pragma once

#include "features/workspace/presentation/widgets/detail/ControlledCheckButton.h"
#include "features/workspace/presentation/widgets/detail/TextBlockLayout.h"

#include <functional>

class QVariantAnimation;

namespace theme {
enum class Color;
}

// One row of a summary's action checklist: a rounded box and the line's text, the whole row one click target.
// Done, the box is filled in the section colour with a white tick and the text is light grey and struck through;
// not done, the box is white with a grey border and the text dark; the box changes over a short fade. A click,
// Space or Enter asks for the opposite state; what it shows is what it is told (setDone), so two views of one
// checklist never disagree. A click gives it the focus; the ring shows while the keyboard brought it there.
class SummaryCheckTile : public ControlledCheckButton
{
    Q_OBJECT
public:
    using Change = std::function<void(bool done)>;

    SummaryCheckTile(const QString &text, bool done, theme::Color colour, Change change, QWidget *parent = nullptr);

    [[nodiscard]] QString lineText() const { return m_layout.text(); }
    [[nodiscard]] bool isDone() const { return isChecked(); }
    void setDone(bool done);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] int textWidth(int width) const;

    TextBlockLayout m_layout;
    theme::Color m_colour;
    QVariantAnimation *m_fade = nullptr;
    double m_doneLook = 0;  // 0 not done .. 1 done, eased by the fade
};
