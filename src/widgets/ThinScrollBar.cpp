#include "widgets/ThinScrollBar.h"

#include "theme/WidgetStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

namespace sb = theme::scrollBar;

// The bar's geometry and look: every rule the bar and its hit tests ask the style goes through here, so what is
// painted is what a click hits.
class ThinScrollStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return sb::Extent;
        if (metric == PM_ScrollBarSliderMin)
            return sb::MinThumb;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const QRect r = bar->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? r.width() : r.height();
        int thumb = length;
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        if (range > 0)
            thumb = std::clamp(int(qint64(bar->pageStep) * length / (range + bar->pageStep)),
                               std::min(sb::MinThumb, length), length);
        const int at = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb,
                                               bar->upsideDown);
        auto span = [&](int from, int size) {
            return horizontal ? QRect(r.x() + from, r.y(), size, r.height()) : QRect(r.x(), r.y() + from, r.width(), size);
        };
        switch (sub) {
        case SC_ScrollBarSlider: return span(at, thumb);
        case SC_ScrollBarGroove: return r;
        case SC_ScrollBarSubPage: return span(0, at);
        case SC_ScrollBarAddPage: return span(at + thumb, length - at - thumb);
        default: return {};  // no arrow buttons
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // no track; the thumb inset by Inset on its long sides, fully rounded, ScrollThumb (Hover when pointed at
        // or dragged), or their OnDark shades over a dark card
        if (bar->maximum <= bar->minimum)
            return;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        QRectF thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
        thumb = horizontal ? thumb.adjusted(0, sb::Inset, 0, -sb::Inset) : thumb.adjusted(sb::Inset, 0, -sb::Inset, 0);
        const bool active = (bar->state & State_Sunken) || ((bar->state & State_MouseOver) &&
                                                            (bar->activeSubControls & SC_ScrollBarSlider));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        const auto *thin = qobject_cast<const ThinScrollBar *>(widget);
        const bool dark = thin && thin->ground() == ThinScrollBar::Ground::Dark;
        painter->setBrush(
            theme::color(dark ? (active ? theme::Color::ScrollThumbOnDarkHover : theme::Color::ScrollThumbOnDark)
                              : (active ? theme::Color::ScrollThumbHover : theme::Color::ScrollThumb)));
        const qreal radius = (horizontal ? thumb.height() : thumb.width()) / 2.0;
        painter->drawRoundedRect(thumb, radius, radius);
        painter->restore();
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        // A click beside the thumb pages, as everywhere; no context menu in a dialog's body.
        if (hint == SH_ScrollBar_ContextMenu)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QStyle *thinStyle()
{
    // One for the process, made with the application's style under it and dropped with the application.
    static QPointer<ThinScrollStyle> style;
    if (!style) {
        style = new ThinScrollStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ThinScrollBar::ThinScrollBar(Qt::Orientation orientation, QWidget *parent)
    : ThinScrollBar(orientation, Ground::Light, parent)
{ }

ThinScrollBar::ThinScrollBar(Qt::Orientation orientation, Ground ground, QWidget *parent)
    : QScrollBar(orientation, parent), m_ground(ground)
{
    setStyle(thinStyle());
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
}

ThinScrollBar::~ThinScrollBar() = default;

QRect ThinScrollBar::thumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void ThinScrollBar::sliderChange(SliderChange change)
{
    // A long list's scroll moves its thumb by less than a pixel at most steps (a followed line's eased scroll at
    // 60 frames a second): such a step draws nothing new, and a bar drawn again draws what lies under it too.
    const QRect thumb = thumbRect();
    if (change == SliderValueChange && thumb == m_thumb)
        return;
    m_thumb = thumb;
    QScrollBar::sliderChange(change);
}

void ThinScrollBar::resizeEvent(QResizeEvent *event)
{
    QScrollBar::resizeEvent(event);
    m_thumb = thumbRect();
}
