/*
 * Shows the speakers of a transcript as a wrapping row of chips under a heading with their count,
 * and hides itself when there are none. setSpeakers is the one way in for data: it matches the
 * number of SpeakerChips to the list, then hands each chip the speaker at its index. Presses go
 * straight out through the stored actions, and the roster changes only when setSpeakers is called
 * again. The card and the pill behind the count are painted by the roster itself, beneath its
 * child widgets.
 */
#include "features/workspace/presentation/widgets/detail/SpeakerRoster.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/SpeakerChip.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "theme/TranscriptStyle.h"
#include "widgets/ActionButton.h"
#include "widgets/FlowLayout.h"
#include "widgets/FocusRing.h"
#include "widgets/ThemedLabel.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace st = theme::transcript;
namespace tx = transcript_texts;

namespace {

// "＋ 새 화자": a speaker added from here is kept only when named.
class AddSpeakerChip : public ActionButton
{
public:
    // The visible text is painted by hand, so the accessible name has to be set separately for a
    // screen reader.
    AddSpeakerChip(Action action, QWidget *parent) : ActionButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(u(tx::kAddSpeakerChip));
        setToolTip(u(tx::kAddSpeakerChip));
        setAction(std::move(action));
    }
    // Measured with the font paintEvent uses; the two must stay the same or the text would no
    // longer fit the chip.
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(theme::text::RosterChip.font());
        return {2 * st::RosterChipPaddingH + metrics.horizontalAdvance(u(tx::kAddSpeakerChip)), st::RosterChipHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // "＋ 새 화자" in TranscriptAccent inside a TranscriptAccent line; OutlineHover under the mouse
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = theme::color(theme::Color::TranscriptAccent);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(accent, 1));
        p.setBrush(theme::color(underMouse() ? theme::Color::UndoChipBg : theme::Color::SurfaceBg));
        p.drawRoundedRect(box, st::RosterChipRadius, st::RosterChipRadius);
        QFont font = theme::text::RosterChip.font();
        p.setFont(font);
        p.setPen(accent);
        p.drawText(rect(), Qt::AlignCenter, u(tx::kAddSpeakerChip));
        if (focus_ring::shows(this))
            focus_ring::paint(p, QRectF(rect()), st::RosterChipRadius);
    }

private:
};

} // namespace

SpeakerRoster::SpeakerRoster(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    // The content sits inside the painted card, which keeps RosterMargin free on the left, top and
    // right but reaches the widget's bottom edge; the bottom therefore needs the padding alone.
    const int inset = st::RosterMargin + st::RosterPadding;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, st::RosterPadding);
    column->setSpacing(st::RosterHeadGap);

    auto *head = new QHBoxLayout;
    head->setSpacing(st::RosterHeadGap);
    head->addWidget(new ThemedLabel(u(tx::kRosterTitle), theme::text::RosterTitle, this));
    m_count = new ThemedLabel(QString(), theme::text::RosterBadge, this);
    m_count->setContentsMargins(st::RosterBadgePaddingH, 0, st::RosterBadgePaddingH, 0);
    m_count->setFixedHeight(st::RosterBadgeHeight);
    m_count->setAlignment(Qt::AlignCenter);
    head->addWidget(m_count, 0, Qt::AlignVCenter);
    m_hint = new ElidedLabel(u(tx::kRosterHint), theme::text::RosterHint, this);
    head->addWidget(m_hint, 1, Qt::AlignVCenter);
    // Starts with no width and is widened by reserveHeadRight. The hint before it has the stretch,
    // so it is the hint that gives way and is elided.
    m_headReserve = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    head->addSpacerItem(m_headReserve);
    column->addLayout(head);

    auto *chips = new QWidget(this);
    m_flow = new FlowLayout(st::RosterChipGap, st::RosterChipGap, chips);
    m_flow->setContentsMargins(0, 0, 0, 0);
    m_add = new AddSpeakerChip(
        [this]() {
            if (m_actions.add)
                m_actions.add();
        },
        chips);
    m_flow->addWidget(m_add);
    column->addWidget(chips);
    // Stays hidden until setSpeakers brings at least one speaker.
    hide();
}

void SpeakerRoster::setSpeakers(const QList<Speaker> &speakers, bool editable)
{
    // Chips are kept and handed on in place, so the one with the focus keeps it across a toggle or a rename.
    while (m_chips.size() > speakers.size())
        delete m_chips.takeLast();
    QWidget *chipsBox = m_add->parentWidget();
    while (m_chips.size() < speakers.size()) {
        auto *chip = new SpeakerChip({.toggle = m_actions.toggle, .rename = m_actions.rename}, chipsBox);
        // The flow layout appends, so the add chip is taken out and put back to remain the last
        // item.
        m_flow->removeWidget(m_add);
        m_flow->addWidget(chip);
        m_flow->addWidget(m_add);
        // Tab reaches the new chip's parts before the add chip, as they stand.
        QWidget::setTabOrder(chip->pencil(), m_add);
        QWidget::setTabOrder(chip->nameButton(), chip->pencil());
        chip->show();
        m_chips << chip;
    }
    // Last among its siblings too, where a walk of the children meets it after the chips.
    m_add->raise();
    // Chips go by position, not by speaker. If A leaves the list A, B, C, the third chip is
    // deleted and the first two become B and C; SpeakerChip notices the different id and shows the
    // new state without a fade.
    for (int i = 0; i < speakers.size(); ++i) {
        m_chips[i]->setSpeaker(speakers[i].id, speakers[i].display, speakers[i].color, speakers[i].hidden);
        // The name part stays enabled when the roster is not editable, so a speaker's lines can
        // still be hidden and shown.
        m_chips[i]->pencil()->setEnabled(editable);
    }
    m_add->setEnabled(editable);
    m_count->setText(QString::number(speakers.size()) + u(tx::kRosterCountSuffix));
    // A renamed speaker can change a chip's width without adding or removing an item, so the flow
    // has to measure its chips again.
    m_flow->invalidate();
    setVisible(!speakers.isEmpty());
    updateGeometry();
}

QWidget *SpeakerRoster::hint() const
{
    return m_hint;
}

// Keeps a strip free at the right end of the heading row, counted from the widget's right edge.
// The layout's own inset already covers part of it: with margin and padding adding up to 20, a
// width of 60 makes the spacer 40, and a width of 15 makes it 0.
void SpeakerRoster::reserveHeadRight(int width)
{
    const int inside = std::max(0, width - (st::RosterMargin + st::RosterPadding));
    // An unchanged width must not set off another layout pass.
    if (m_headReserve->sizeHint().width() == inside)
        return;
    m_headReserve->changeSize(inside, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // changeSize alone does not move anything; the layout has to be invalidated before the new
    // width counts.
    if (layout())
        layout()->invalidate();
}

QString SpeakerRoster::countText() const
{
    return m_count->text();
}

void SpeakerRoster::paintEvent(QPaintEvent *)
{
    // a RosterBg card inside a Stroke line, RosterMargin in from the left, top and right; the count's
    // TranscriptAccent pill behind its label
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The extra half pixel keeps the one-pixel outline inside the card's edge.
    const QRectF card = QRectF(rect()).adjusted(st::RosterMargin + 0.5, st::RosterMargin + 0.5, -st::RosterMargin - 0.5, -0.5);
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::RosterBg));
    p.drawRoundedRect(card, st::RosterRadius, st::RosterRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::TranscriptAccent));
    // The label is a direct child of the roster, so its geometry is already in the coordinates
    // painted here. Half the height as radius rounds the ends into a pill.
    const QRectF badge(m_count->geometry());
    p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
}
