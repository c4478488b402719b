/*
 * Draws one speaker of the roster and turns presses on it into calls of the toggle and rename
 * actions. Two transparent ChipPart children take the mouse and the keyboard, while SpeakerChip
 * paints the dot, name, divider and pencil beneath them, so the geometry set in setSpeaker and the
 * positions used in paintEvent have to agree. A press changes nothing here by itself: it calls an
 * action with the current speaker, and the look changes when setSpeaker is next called with the
 * new values. When that call flips the hidden flag of the same speaker, fadeTo runs a clock timer
 * that moves the opacity and repaints.
 */
#include "features/workspace/presentation/widgets/detail/SpeakerChip.h"

#include "core/Clock.h"
#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "theme/TranscriptStyle.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Accessibility.h"
#include "widgets/ActionButton.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

namespace st = theme::transcript;
namespace tx = transcript_texts;

namespace {

// One of the chip's two parts: it takes the presses and the keyboard focus; the chip draws what it shows. The name
// part is a toggle to a screen reader (a check box, checked while the speaker's lines show), the pencil a button.
class ChipPart : public ActionButton, public AccessibleControl
{
public:
    // Strong focus lets a part take the focus by Tab as well as by a click.
    explicit ChipPart(bool toggles, QWidget *parent) : ActionButton(parent), m_toggles(toggles)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    /// Runs when the press has been held for the long-press time; the release then presses nothing.
    std::function<void()> longPress;

    void setOn(bool on)
    {
        // setSpeaker calls this on every refresh, so an unchanged value must not be announced to a
        // screen reader again.
        if (on == m_on)
            return;
        m_on = on;
        // The state sent along marks which flag changed, not its new value, so checked is set even
        // when the part goes off; the new value is read through addAccessibleState, which is why
        // m_on is stored first.
        QAccessible::State changed;
        changed.checked = true;
        accessibility::stateChanged(this, changed);
    }
    [[nodiscard]] QAccessible::Role accessibleRole() const override
    {
        return m_toggles ? QAccessible::CheckBox : QAccessible::Button;
    }
    void addAccessibleState(QAccessible::State &state) const override
    {
        // m_on starts as true for the pencil as well, so both flags depend on m_toggles; otherwise
        // a plain button would report itself as checked.
        state.checkable = m_toggles;
        state.checked = m_toggles && m_on;
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Each press starts a hold of its own, so a long press that went before cannot swallow
        // this release.
        m_longPressed = false;
        if (longPress)
            m_hold = Clock::instance().startTimer(st::LongPress, false, this, [this]() {
                // A pointer dragged off the part has already lifted the button, and then the hold
                // does nothing.
                if (!isDown())
                    return;
                m_longPressed = true;
                // The part is lifted before the callback runs, so it is not left drawn as pressed
                // while the renaming goes on.
                setDown(false);
                longPress();
            });
        ActionButton::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go ends the hold, so a short press cannot become a long one afterwards.
        m_hold.reset();
        // Moving the mouse inside the button while it is still held can set it down again after
        // the long press. Passing this release to the base class could then click, and the speaker
        // would be toggled as well as renamed.
        if (m_longPressed) {
            m_longPressed = false;
            setDown(false);
            event->accept();
            return;
        }
        ActionButton::mouseReleaseEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        // an OutlineHover wash under the mouse; the focus ring for keyboard focus
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(isDown() ? theme::Color::OutlinePressed : theme::Color::OutlineHover));
            p.drawRoundedRect(box, st::RosterChipRadius, st::RosterChipRadius);
        }
        if (focus_ring::shows(this))
            focus_ring::paint(p, box, st::RosterChipRadius);
    }

private:
    std::unique_ptr<ClockTimer> m_hold;
    bool m_toggles;
    bool m_on = true;
    bool m_longPressed = false;
};

} // namespace

SpeakerChip::SpeakerChip(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    auto *name = new ChipPart(true, this);
    // The callbacks read m_speaker when pressed, not when built, so a chip can be handed to
    // another speaker without being wired again.
    name->setAction([this]() {
        if (m_actions.toggle)
            m_actions.toggle(m_speaker);
    });
    name->longPress = [this]() {
        if (m_actions.rename)
            m_actions.rename(m_speaker);
    };
    m_name = name;
    auto *pencil = new ChipPart(false, this);
    pencil->setAction([this]() {
        if (m_actions.rename)
            m_actions.rename(m_speaker);
    });
    m_pencil = pencil;
}

// Defined here because the header only declares ClockTimer, and the unique_ptr that holds the fade
// needs the full type to destroy it.
SpeakerChip::~SpeakerChip() = default;

void SpeakerChip::setSpeaker(const QString &speaker, const QString &display, const QColor &color, bool hidden)
{
    // A null QString compares equal to an empty one, so the null check finds the first call even
    // where the comparison below sees no difference.
    const bool first = m_speaker.isNull();
    const bool other = speaker != m_speaker;
    m_speaker = speaker;
    m_display = display;
    m_color = color;
    setToolTip(display);
    m_name->setToolTip(display);
    m_name->setAccessibleName(display);
    static_cast<ChipPart *>(m_name)->setOn(!hidden);
    m_pencil->setToolTip(u(tx::kRenameSpeaker));
    m_pencil->setAccessibleName(display + QLatin1Char(' ') + u(tx::kRenameSpeaker));
    // A refresh that changes neither the speaker nor the flag leaves a running fade alone instead
    // of starting it over.
    if (hidden != m_hidden || first || other) {
        m_hidden = hidden;
        // A chip that now stands for another speaker shows its state at once; the user's own toggle fades.
        if (first || other) {
            // A fade still running for the previous speaker would overwrite this opacity on its
            // next tick.
            m_fade.reset();
            m_opacity = hidden ? st::HiddenOpacity : 1.0;
        } else {
            fadeTo(hidden ? st::HiddenOpacity : 1.0);
        }
    }
    // The same sum as in sizeHint, plus one pixel for the divider. With a name part 80 wide, the
    // pencil starts at x = 81 and paintEvent centres the divider at 80.5, inside the free pixel.
    const int nameRoom = st::RosterChipPaddingH + st::RosterDot + st::RosterInnerGap + nameWidth() + st::RosterChipPaddingH;
    m_name->setGeometry(0, 0, nameRoom, st::RosterChipHeight);
    m_pencil->setGeometry(nameRoom + 1, 0, st::RosterPencil, st::RosterChipHeight);
    // The size hint depends on the name, so the surrounding layout has to ask for it again.
    updateGeometry();
    update();
}

int SpeakerChip::nameWidth() const
{
    const QFontMetrics metrics(theme::text::RosterChip.font());
    return std::min(metrics.horizontalAdvance(m_display), st::RosterNameMax);
}

QSize SpeakerChip::sizeHint() const
{
    return {st::RosterChipPaddingH + st::RosterDot + st::RosterInnerGap + nameWidth() + st::RosterChipPaddingH + 1 +
                st::RosterPencil,
            st::RosterChipHeight};
}

// Starts from the opacity drawn now, so a toggle in the middle of a fade turns back without a
// jump. Going from 0.7 to 1.0, half of FadeDuration gives t = 0.5 and an opacity of 0.7 + 0.3 *
// 0.5 = 0.85.
void SpeakerChip::fadeTo(double opacity)
{
    m_fadeFrom = m_opacity;
    m_fadeTo = opacity;
    m_fadeStarted = Clock::instance().nowMs();
    m_fade = Clock::instance().startTimer(st::FadeFrame, true, this, [this]() {
        // The clamp makes a late tick land exactly on the target instead of past it.
        const double t = std::clamp(double(Clock::instance().nowMs() - m_fadeStarted) / st::FadeDuration.count(), 0.0, 1.0);
        m_opacity = m_fadeFrom + (m_fadeTo - m_fadeFrom) * t;
        update();
        if (t >= 1.0)
            m_fade.reset();
    });
}

void SpeakerChip::paintEvent(QPaintEvent *)
{
    // |RosterChipPaddingH| dot |RosterInnerGap| name (elided at RosterNameMax; struck through when hidden)
    // |RosterChipPaddingH| divider | pencil |; the outline in the colour at RosterOutlineOpacity, or
    // SpeakerHiddenBorder when hidden; everything at the chip's opacity
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    // Half a pixel in on each side, so the one-pixel outline lies wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor outline = m_color;
    outline.setAlphaF(float(st::RosterOutlineOpacity));
    p.setPen(QPen(m_hidden ? theme::color(theme::Color::SpeakerHiddenBorder) : outline, 1));
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(box, st::RosterChipRadius, st::RosterChipRadius);

    double x = st::RosterChipPaddingH;
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(x, (height() - st::RosterDot) / 2.0, st::RosterDot, st::RosterDot));
    x += st::RosterDot + st::RosterInnerGap;
    QFont font = theme::text::RosterChip.font();
    font.setStrikeOut(m_hidden);
    p.setFont(font);
    p.setPen(theme::color(m_hidden ? theme::Color::Hint : theme::text::RosterChip.color));
    const int width = nameWidth();
    p.drawText(QRectF(x, 0, width, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(m_display, Qt::ElideRight, width));

    const double divider = m_pencil->x() - 0.5;
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.drawLine(QPointF(divider, st::RosterChipHeight / 4.0), QPointF(divider, st::RosterChipHeight * 3 / 4.0));
    QRectF icon(0, 0, st::RosterPencilIcon, st::RosterPencilIcon);
    icon.moveCenter(QRectF(m_pencil->geometry()).center());
    Icons::paint(p, Icons::Icon::Pencil, icon, theme::color(theme::Color::Body));
}
