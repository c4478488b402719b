#include "widgets/DesignCanvas.h"

#include "core/AppConstants.h"
#include "theme/WidgetStyle.h"
#include "widgets/Accessibility.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// The design surface's one item. Qt's proxy stops Tab at the last control of its widget (and Shift+Tab at the
// first): with no other item on the scene it gives the focus back to itself. Past either end the focus goes round,
// as in a window of its own.
class CanvasProxy : public QGraphicsProxyWidget
{
public:
    bool focusNextPrevChild(bool next) override
    {
        const QWidget *before = QApplication::focusWidget();
        const QWidget *beforeInside = widget() ? widget()->focusWidget() : nullptr;
        const bool moved = QGraphicsProxyWidget::focusNextPrevChild(next);
        if (!widget() || (moved && (QApplication::focusWidget() != before || widget()->focusWidget() != beforeInside)))
            return moved;
        QWidget *end = next ? firstTabStop() : lastTabStop();
        if (!end || end == beforeInside)
            return moved;
        end->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    [[nodiscard]] bool takesTabFocus(const QWidget *w) const
    {
        return w->isEnabled() && w->isVisibleTo(widget()) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
               && !w->focusProxy();
    }
    [[nodiscard]] QWidget *firstTabStop() const
    {
        for (QWidget *w = widget()->nextInFocusChain(); w && w != widget(); w = w->nextInFocusChain())
            if (takesTabFocus(w))
                return w;
        return nullptr;
    }
    [[nodiscard]] QWidget *lastTabStop() const
    {
        for (QWidget *w = widget()->previousInFocusChain(); w && w != widget(); w = w->previousInFocusChain())
            if (takesTabFocus(w))
                return w;
        return nullptr;
    }
};

// Where widget and its descendants paint every pixel (WA_OpaquePaintEvent), in the window's pixels, within clip:
// an opaque widget covers its whole rectangle; a masked one, one drawn through an effect or one not drawing for
// now counts for nothing.
void addOpaque(const QWidget *widget, const QRect &clip, QRegion &into)
{
    if (!widget->isVisible() || widget->isWindow() || !widget->updatesEnabled() || widget->graphicsEffect()
        || !widget->mask().isEmpty())
        return;
    const QRect area = QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()) & clip;
    if (area.isEmpty())
        return;
    if (widget->testAttribute(Qt::WA_OpaquePaintEvent)) {
        into += area;
        return;
    }
    for (const QObject *child : widget->children())
        if (child->isWidgetType())
            addOpaque(static_cast<const QWidget *>(child), area, into);
}

} // namespace

DesignCanvas::DesignCanvas(QWidget *content, QWidget *parent) : QGraphicsView(parent), m_content(content)
{
    auto *scene = new QGraphicsScene(this);
    scene->setSceneRect(QRectF(QPointF(0, 0), designSize()));
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    setBackgroundBrush(theme::color(theme::Color::PageBg));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Only what changed is drawn again (the view widens each changed area by the antialiasing margin): a label or a
    // blinking cursor repaints itself, not the whole canvas.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    content->setFixedSize(designSize());
    m_proxy = new CanvasProxy;
    m_proxy->setWidget(content);
    scene->addItem(m_proxy);
    m_proxy->setPos(0, 0);
    accessibility::embedded(content);
    refit();
}

QSize DesignCanvas::designSize()
{
    return {app_constants::kDesignWidth, app_constants::kDesignHeight};
}

double DesignCanvas::fitScale(const QSize &viewport)
{
    if (viewport.width() <= 0 || viewport.height() <= 0)
        return 1.0;
    return std::min(double(viewport.width()) / app_constants::kDesignWidth,
                    double(viewport.height()) / app_constants::kDesignHeight);
}

QSize DesignCanvas::smallestSize()
{
    return {int(std::ceil(app_constants::kDesignWidth * theme::canvas::MinScale)),
            int(std::ceil(app_constants::kDesignHeight * theme::canvas::MinScale))};
}

QSize DesignCanvas::minimumSizeHint() const
{
    return smallestSize();
}

QRectF DesignCanvas::canvasRect() const
{
    return mapFromScene(sceneRect()).boundingRect();
}

void DesignCanvas::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    refit();
}

void DesignCanvas::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    refit();
}

void DesignCanvas::paintEvent(QPaintEvent *event)
{
    // Qt paints what lies under a changed area before what covers it, and leaves out only what a covering sibling
    // paints itself, not what a covering sibling's child paints: a list scrolling in the book over the canvas
    // would draw the whole workspace under it at every frame.
    const QRegion covered = coveredFromAbove();
    if (covered.isEmpty()) {
        QGraphicsView::paintEvent(event);
        return;
    }
    const QRegion shown = event->region() - covered;
    if (shown.isEmpty())
        return;
    QPaintEvent rest(shown);
    QGraphicsView::paintEvent(&rest);
}

QRegion DesignCanvas::coveredFromAbove() const
{
    // the later siblings of the viewport and of each of its ancestors, up to the window
    QRegion covered;
    const QWidget *window = this->window();
    for (const QWidget *w = viewport(); w && w != window; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        const QObjectList &siblings = parent->children();
        const QRect clip(parent->mapTo(window, QPoint(0, 0)), parent->size());
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i)
            if (siblings.at(i)->isWidgetType())
                addOpaque(static_cast<const QWidget *>(siblings.at(i)), clip, covered);
    }
    if (covered.isEmpty())
        return covered;
    return covered.translated(-viewport()->mapTo(window, QPoint(0, 0)));
}

void DesignCanvas::refit()
{
    m_scale = fitScale(viewport()->size());
    setTransform(QTransform::fromScale(m_scale, m_scale));
    centerOn(sceneRect().center());
}
