/*
 * Draws and drives a two-way switch whose mode changes through setMode, not through a press. A
 * press on the other segment calls the choose callback; whoever receives it decides whether to
 * call setMode, which then updates the checked segments, tells accessibility and starts the slide.
 * The slide moves one number between 0 and 1, and the parent paints the raised part from it. The
 * same rectangle calculation places the segments and the raised part, so they line up at both
 * ends.
 */
#include "features/workspace/presentation/widgets/detail/MindmapModeToggle.h"

#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/ControlledCheckButton.h"
#include "features/workspace/presentation/widgets/detail/TextBlockLayout.h"
#include "theme/DetailStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

namespace mm = theme::mindmap;

namespace {

// One segment: its icon and label, drawn over the toggle's track and its raised part. Pressing the chosen one
// asks nothing.
class Segment : public ControlledCheckButton
{
public:
    Segment(Icons::Icon icon, const QString &label, std::function<void()> press, QWidget *parent)
        : ControlledCheckButton(parent), m_icon(icon)
    {
        setText(label);
        setAccessibleName(label);
        setPress([this, press = std::move(press)]() {
            // Calling an empty std::function throws, so press is tested as well as the checked
            // state.
            if (!isChecked() && press)
                press();
        });
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const int label = TextBlockLayout::lineWidth(mm::ToggleLabel.font(), text());
        return {2 * mm::ToggleSegmentPaddingH + mm::ToggleIcon + mm::ToggleIconGap + label,
                mm::ToggleHeight - 2 * mm::ToggleInner};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |ToggleIcon| icon (blue when chosen, grey otherwise), |ToggleIconGap|, the label (dark or grey), centred
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics fm(mm::ToggleLabel.font());
        const int content = mm::ToggleIcon + mm::ToggleIconGap + fm.horizontalAdvance(text());
        // Icon, gap and label are centred as one group. In a segment narrower than the group this
        // start turns negative, and both ends are cut alike.
        const double left = (width() - content) / 2.0;
        const QColor iconColour = theme::color(isChecked() ? theme::Color::ToggleSelectedIcon : theme::Color::Hint);
        Icons::paint(p, m_icon, QRectF(left, (height() - mm::ToggleIcon) / 2.0, mm::ToggleIcon, mm::ToggleIcon),
                     iconColour);
        p.setFont(mm::ToggleLabel.font());
        p.setPen(theme::color(isChecked() ? mm::ToggleLabel.color : theme::Color::Body));
        // The box runs past the segment's right edge; with left alignment only its start matters,
        // and the label is not elided.
        p.drawText(QRectF(left + mm::ToggleIcon + mm::ToggleIconGap, 0, width(), height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        if (focus_ring::shows(this))
            focus_ring::paint(p, QRectF(rect()), mm::ToggleRadius - mm::ToggleInner);
    }

private:
    Icons::Icon m_icon;
};

} // namespace

// The raised part starts at the end that belongs to the given mode, so the first showing has no
// slide.
MindmapModeToggle::MindmapModeToggle(Mode mode, std::function<void(Mode)> choose, QWidget *parent)
    : QWidget(parent), m_mode(mode), m_choose(std::move(choose)), m_slide(new QVariantAnimation(this)),
      m_at(mode == Mode::Picture ? 1.0 : 0.0)
{
    m_structure = new Segment(Icons::Icon::Tree, ai_result_texts::structureForm(),
                              [this]() {
                                  if (m_choose)
                                      m_choose(Mode::Structure);
                              },
                              this);
    m_picture = new Segment(Icons::Icon::Image, ai_result_texts::pictureForm(),
                            [this]() {
                                if (m_choose)
                                    m_choose(Mode::Picture);
                            },
                            this);
    m_structure->setChecked(mode == Mode::Structure);
    m_picture->setChecked(mode == Mode::Picture);
    // The order matters: accessibleSelectedItem answers 0 for the structure segment and 1 for the
    // picture segment.
    setAccessibleItems({m_structure, m_picture});
    setFixedHeight(mm::ToggleHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide->setDuration(int(mm::ToggleAnimation.count()));
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_at = value.toDouble();
        update();
    });
}

QAbstractButton *MindmapModeToggle::segment(Mode mode) const
{
    return mode == Mode::Structure ? m_structure : m_picture;
}

void MindmapModeToggle::setMode(Mode mode)
{
    // Setting the same mode again leaves a running slide undisturbed and announces nothing.
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_structure->setChecked(mode == Mode::Structure);
    m_picture->setChecked(mode == Mode::Picture);
    QAccessible::State changed;
    // The flag names which state changed, not its new value, so the same object serves the segment
    // that gains the selection and the one that loses it.
    changed.selected = true;
    accessibility::stateChanged(m_structure, changed);
    accessibility::stateChanged(m_picture, changed);
    m_slide->stop();
    // The slide begins where the raised part stands now. Switched back at 0.4 on the way to the
    // picture, it runs from 0.4 to 0 rather than jumping to 1 first; the duration stays the same
    // for the shorter way.
    m_slide->setStartValue(m_at);
    m_slide->setEndValue(mode == Mode::Picture ? 1.0 : 0.0);
    m_slide->start();
    update();
}

QSize MindmapModeToggle::sizeHint() const
{
    // Both segments get the wider one's width. Hints of 70 and 80 with an inset of 2 give 2 * 80 +
    // 2 * 2 = 164.
    const int segment = std::max(m_structure->sizeHint().width(), m_picture->sizeHint().width());
    return {2 * segment + 2 * mm::ToggleInner, mm::ToggleHeight};
}

QRectF MindmapModeToggle::segmentRect(double at) const
{
    // With a width of 164 and an inset of 2 a segment is 80 wide: it starts at 2 for at = 0, at 42
    // for 0.5 and at 82 for 1.
    const double segment = (width() - 2.0 * mm::ToggleInner) / 2.0;
    return {mm::ToggleInner + at * segment, double(mm::ToggleInner), segment, double(height() - 2 * mm::ToggleInner)};
}

void MindmapModeToggle::resizeEvent(QResizeEvent *)
{
    // Rounding outwards keeps the whole fractional segment covered; at an odd width the two
    // segments may overlap by a pixel.
    m_structure->setGeometry(segmentRect(0).toAlignedRect());
    m_picture->setGeometry(segmentRect(1).toAlignedRect());
}

void MindmapModeToggle::paintEvent(QPaintEvent *)
{
    // the SwitchTrack track with |ToggleRadius| corners; the raised white part with its SwitchShadow under the
    // chosen segment, sliding between the two
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::SwitchTrack));
    p.drawRoundedRect(QRectF(rect()), mm::ToggleRadius, mm::ToggleRadius);
    const QRectF raised = segmentRect(m_at);
    const double radius = mm::ToggleRadius - mm::ToggleInner;
    p.setBrush(theme::color(theme::Color::SwitchShadow));
    // Drawn one pixel lower and before the raised part, which then covers all but its lower edge.
    p.drawRoundedRect(raised.translated(0, 1), radius, radius);
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(raised, radius, radius);
}
