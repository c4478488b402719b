/*
 * Shows two tabs of which only the content is drawn by the buttons: the switch itself paints the
 * track and the raised shape at m_place, and the tabs add dot, label and focus ring on top. A
 * click runs setClaude(), which stores the choice, reports it to accessibility, moves m_place at
 * once or through a repeating timer, and emits chosen. The choice changes at once and the picture
 * catches up, so listeners need not wait for the slide.
 */
#include "features/workspace/presentation/widgets/settings/ChatbotSwitch.h"

#include "core/Clock.h"
#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "theme/GuideStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

namespace gd = theme::guide;

// One tab: a dot in the chatbot's colour and the label; the raised look is the switch's, drawn under it.
class ChatbotTab : public QAbstractButton
{
public:
    ChatbotTab(const QString &label, theme::Color dot, QWidget *parent) : QAbstractButton(parent), m_dot(dot)
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(theme::text::GuideTab.font());
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const int label = fontMetrics().horizontalAdvance(text());
        return {2 * gd::TabPaddingH + gd::TabDot + gd::TabDotGap + label, gd::SwitchHeight - 2 * gd::SwitchInset};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |TabPaddingH| (TabDot dot) TabDotGap label |TabPaddingH|, centred as a whole
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int label = fontMetrics().horizontalAdvance(text());
        const double left = (width() - (gd::TabDot + gd::TabDotGap + label)) / 2.0;
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(m_dot));
        p.drawEllipse(QRectF(left, (height() - gd::TabDot) / 2.0, gd::TabDot, gd::TabDot));
        p.setPen(theme::color(theme::text::GuideTab.color));
        // One pixel more than the measured label is spare room at the right, as drawText clips to
        // its rectangle.
        p.drawText(QRectF(left + gd::TabDot + gd::TabDotGap, 0, label + 1, height()), Qt::AlignVCenter, text());
        if (focus_ring::shows(this))
            focus_ring::paint(p, QRectF(rect()), gd::TabRadius);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter is offered to the focus helper first; what it does not take goes to the base
        // class, which handles Space.
        if (!focus_ring::pressOnEnter(this, event))
            QAbstractButton::keyPressEvent(event);
    }

private:
    theme::Color m_dot;
};

} // namespace

ChatbotSwitch::ChatbotSwitch(QWidget *parent)
    : QWidget(parent), m_gpt(new ChatbotTab(settings_texts::chatGpt(), theme::Color::ChatGptDot, this)),
      m_claudeTab(new ChatbotTab(settings_texts::claude(), theme::Color::ClaudeDot, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The order has to match accessibleSelectedItem(), which reports 0 for ChatGPT and 1 for
    // Claude.
    setAccessibleItems({m_gpt, m_claudeTab});
    connect(m_gpt, &QAbstractButton::clicked, this, [this]() { setClaude(false); });
    connect(m_claudeTab, &QAbstractButton::clicked, this, [this]() { setClaude(true); });
}

ChatbotSwitch::~ChatbotSwitch() = default;

QSize ChatbotSwitch::sizeHint() const
{
    // Both tabs as wide as the wider one, so the raised tab keeps its size as it slides.
    const int tab = std::max(m_gpt->sizeHint().width(), m_claudeTab->sizeHint().width());
    return {2 * tab + 2 * gd::SwitchInset, gd::SwitchHeight};
}

void ChatbotSwitch::resizeEvent(QResizeEvent *)
{
    // Whole pixels: an inner width of 101 gives two tabs of 50 and leaves the last pixel as track.
    const int tab = (width() - 2 * gd::SwitchInset) / 2;
    const int tabHeight = height() - 2 * gd::SwitchInset;
    m_gpt->setGeometry(gd::SwitchInset, gd::SwitchInset, tab, tabHeight);
    m_claudeTab->setGeometry(gd::SwitchInset + tab, gd::SwitchInset, tab, tabHeight);
}

// Asking for the present choice does nothing: no signal is sent and a running slide goes on.
void ChatbotSwitch::setClaude(bool claude, bool animated)
{
    if (claude == m_claude)
        return;
    // Stored before anyone is told, so whoever asks isClaude() or the selected item in answer
    // already gets the new choice. Both tabs are reported, since one gains the selection and the
    // other loses it.
    m_claude = claude;
    QAccessible::State changed;
    changed.selected = true;
    accessibility::stateChanged(m_gpt, changed);
    accessibility::stateChanged(m_claudeTab, changed);
    if (!animated) {
        m_slide.reset();
        m_place = claude ? 1.0 : 0.0;
        update();
        emit chosen(claude);
        return;
    }
    // The slide starts where the raised tab stands, so a change in mid-slide turns back without a
    // jump.
    m_from = m_place;
    m_startedMs = Clock::instance().nowMs();
    m_slide = Clock::instance().startTimer(gd::SwitchStep, true, this, [this]() {
        const double t = double(Clock::instance().nowMs() - m_startedMs) / double(gd::SwitchDuration.count());
        const double target = m_claude ? 1.0 : 0.0;
        // Eases out: at half the time three quarters of the way is done. From 0 to 1 that is 0.75;
        // turning back from 0.4 to 0 it is 0.1. From t = 1 on the exact target is set, so no
        // rounding is left over.
        m_place = t >= 1 ? target : m_from + (target - m_from) * (1 - (1 - t) * (1 - t));
        update();
        if (t >= 1)
            m_slide.reset();
    });
    emit chosen(claude);
}

QRectF ChatbotSwitch::knobAt(double place) const
{
    const QRect tab = m_gpt->geometry();
    // The tabs adjoin and are equally wide, so a shift by one tab width lands exactly on the
    // Claude tab; 0.5 covers half of each.
    return QRectF(tab).translated(place * tab.width(), 0);
}

void ChatbotSwitch::paintEvent(QPaintEvent *)
{
    // SwitchTrack round track; the raised tab: SwitchShadow a little below, SurfaceBg on top, at m_place
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::SwitchTrack));
    p.drawRoundedRect(QRectF(rect()), gd::SwitchRadius, gd::SwitchRadius);
    const QRectF knob = knobAt(m_place);
    // Painted before the surface, so only its rim stays visible: 1.5 px below and half a pixel at
    // each side.
    p.setBrush(theme::color(theme::Color::SwitchShadow));
    p.drawRoundedRect(knob.translated(0, 1).adjusted(-0.5, 0, 0.5, 0.5), gd::TabRadius, gd::TabRadius);
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(knob, gd::TabRadius, gd::TabRadius);
}
