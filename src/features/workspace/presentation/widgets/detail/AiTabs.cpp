/*
 * Draws a row of three tabs and passes the index of a pressed one to a callback. A press does not
 * move the selection by itself; the owner answers through setSelected, which repaints the tabs and
 * tells assistive technology which ones changed. The labels, the buttons and the reported indices
 * share one order.
 */
#include "features/workspace/presentation/widgets/detail/AiTabs.h"

#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "theme/DetailStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/ActionButton.h"
#include "widgets/FocusRing.h"

#include <QHBoxLayout>
#include <QPainter>

namespace st = theme::aiTabs;

// One tab that paints itself from its label and a selected flag set by the row. The flag is
// separate from the button's own pressed state, and a selected tab shows no hover or pressed fill.
class AiTabs::TabButton : public ActionButton
{
public:
    TabButton(const QString &label, QWidget *parent) : ActionButton(parent), m_label(label)
    {
        setAccessibleName(label);
        setFixedHeight(st::TabHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // label centred; selected: Heading fill, white label; others: the label in Hint on nothing
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        p.setPen(Qt::NoPen);
        if (m_selected) {
            p.setBrush(theme::color(theme::Color::Heading));
            p.drawRoundedRect(box, st::TabRadius, st::TabRadius);
        } else if (underMouse() || isDown()) {
            p.setBrush(theme::color(isDown() ? theme::Color::OutlinePressed : theme::Color::OutlineHover));
            p.drawRoundedRect(box, st::TabRadius, st::TabRadius);
        }
        p.setFont(st::Tab.font());
        p.setPen(theme::color(m_selected ? theme::Color::OnPrimary : st::Tab.color));
        p.drawText(rect(), Qt::AlignCenter, m_label);
        if (focus_ring::shows(this))
            focus_ring::paint(p, box, st::TabRadius);
    }

private:
    QString m_label;
    bool m_selected = false;
};

AiTabs::AiTabs(int selected, std::function<void(int)> onTabChange, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_onTabChange(std::move(onTabChange))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(st::TabRowPadding, st::TabRowPadding, st::TabRowPadding, st::TabRowPadding);
    row->setSpacing(st::TabGap);
    // A label's position is the index its tab reports, so a new order here changes what the
    // callback receives.
    const QString labels[] = {ai_result_texts::tabTranscript(), ai_result_texts::tabSummary(),
                              ai_result_texts::tabMindmap()};
    for (int i = 0; i < 3; ++i) {
        auto *button = new TabButton(labels[i], this);
        button->setAction([this, i]() {
            if (m_onTabChange)
                m_onTabChange(i);
        });
        row->addWidget(button, 1);
        m_buttons.append(button);
    }
    setAccessibleItems({m_buttons.cbegin(), m_buttons.cend()});
    // m_selected already equals this value, so the call marks the button and returns before any
    // accessibility event.
    setSelected(selected);
}

// The buttons are updated before the early return, because the constructor depends on that. Going
// from 0 to 2 reports a change for tabs 0 and 2 and leaves tab 1 out.
void AiTabs::setSelected(int index)
{
    const int was = m_selected;
    m_selected = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setSelected(i == index);
    if (was == index)
        return;
    QAccessible::State changed;
    changed.selected = true;
    // value gives null for an index outside the list, so such an index is skipped.
    for (const int tab : {was, index})
        if (QWidget *button = m_buttons.value(tab))
            accessibility::stateChanged(button, changed);
}

ActionButton *AiTabs::button(int index) const
{
    // Null when the index is out of range.
    return m_buttons.value(index);
}

void AiTabs::paintEvent(QPaintEvent *)
{
    // the three tabs on a MutedFill track, TabRowRadius corners
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::MutedFill));
    p.drawRoundedRect(QRectF(rect()), st::TabRowRadius, st::TabRowRadius);
}
