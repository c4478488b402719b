#include "features/workspace/presentation/widgets/detail/SummaryCheckTile.h"

#include "theme/DetailStyle.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace sm = theme::summary;

namespace {

QFont textFont(bool done)
{
    QFont font = sm::Check.font();
    font.setStrikeOut(done);
    return font;
}

QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

SummaryCheckTile::SummaryCheckTile(const QString &text, bool done, theme::Color colour, Change change, QWidget *parent)
    : ControlledCheckButton(parent), m_layout(text, textFont(done), sm::Check.lineHeightPx()), m_colour(colour),
      m_fade(new QVariantAnimation(this)), m_doneLook(done ? 1.0 : 0.0)
{
    setChecked(done);
    setAccessibleName(text);
    // The checklist decides, and tells every view of it (this one too) through setDone.
    setPress([this, change = std::move(change)]() {
        if (change)
            change(!isChecked());
    });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_fade->setDuration(int(sm::CheckAnimation.count()));
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_doneLook = value.toDouble();
        update();
    });
}

void SummaryCheckTile::setDone(bool done)
{
    if (done == isChecked())
        return;
    setChecked(done);
    m_layout.setFont(textFont(done));
    m_fade->stop();
    m_fade->setStartValue(m_doneLook);
    m_fade->setEndValue(done ? 1.0 : 0.0);
    m_fade->start();
    update();
}

int SummaryCheckTile::textWidth(int width) const
{
    return std::max(1, width - sm::CheckBox - sm::CheckGap);
}

int SummaryCheckTile::heightForWidth(int width) const
{
    return std::max(sm::CheckBox, m_layout.heightFor(textWidth(width))) + 2 * sm::CheckRowPadding;
}

QSize SummaryCheckTile::sizeHint() const
{
    // Its width is the column's: it answers with the width it was last laid out at, so the layouts' size-hint
    // pass never shapes its text at a width it is not shown at (a new width shapes the whole text again).
    if (const int laid = m_layout.laidWidth(); laid > 0) {
        const int width = laid + sm::CheckBox + sm::CheckGap;
        return {width, heightForWidth(width)};
    }
    return minimumSizeHint();
}

QSize SummaryCheckTile::minimumSizeHint() const
{
    return {sm::CheckBox + sm::CheckGap, sm::CheckBox + 2 * sm::CheckRowPadding};
}

void SummaryCheckTile::paintEvent(QPaintEvent *event)
{
    // |CheckBox| box with |CheckRadius| corners and a |CheckBorder| line: white with a CheckBoxBorder line when not
    // done, filled with the section colour and a white tick when done (faded between); |CheckGap|; the text, dark,
    // or light grey and struck through when done
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int band = sm::Check.lineHeightPx();
    const double boxTop = sm::CheckRowPadding + std::max(0, band - sm::CheckBox) / 2.0;
    const QRectF box(sm::CheckBorder / 2.0, boxTop + sm::CheckBorder / 2.0, sm::CheckBox - sm::CheckBorder,
                     sm::CheckBox - sm::CheckBorder);
    const QColor accent = theme::color(m_colour);
    const double t = m_doneLook;
    p.setPen(QPen(mix(theme::color(theme::Color::CheckBoxBorder), accent, t), sm::CheckBorder));
    p.setBrush(mix(theme::color(theme::Color::SurfaceBg), accent, t));
    p.drawRoundedRect(box, sm::CheckRadius, sm::CheckRadius);
    if (t > 0) {
        QColor tick = theme::color(theme::Color::OnPrimary);
        tick.setAlphaF(float(t));
        Icons::paint(p, Icons::Icon::Check, box.adjusted(2, 2, -2, -2), tick);
    }
    const int left = sm::CheckBox + sm::CheckGap;
    p.setPen(theme::color(isChecked() ? theme::Color::CheckDoneText : sm::Check.color));
    const int textTop = sm::CheckRowPadding + std::max(0, sm::CheckBox - band) / 2;
    m_layout.draw(p, QPointF(left, textTop), textWidth(width()), QRectF(event->rect()));
    if (focus_ring::shows(this))
        focus_ring::paint(p, QRectF(rect()), sm::CheckRadius);
}
