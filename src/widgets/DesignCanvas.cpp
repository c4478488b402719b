#include "widgets/DesignCanvas.h"

#include "core/AppConstants.h"
#include "theme/WidgetStyle.h"
#include "widgets/Accessibility.h"

#include <QApplication>
#include <QBackingStore>
#include <QGraphicsProxyWidget>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Qt's own default limit of its pixmap cache (styles and icons keep their pictures there).
constexpr qint64 kQtPixmapCacheKb = 10240;
// A frame changing at least a quarter of the canvas starts keeping its picture; a second of frames that change
// less lets it go.
constexpr qint64 kWideShare = 4;
constexpr int kNarrowFramesBeforeDirect = 60;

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

    // Drawn into the item's cache, the painter is clipped to the pixels that changed, which the exposed rectangle
    // only bounds: two changes at either side of the canvas render just themselves, not everything between them.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        QWidget *content = widget();
        if (!content || !content->isVisible())
            return;
        QRegion area = (option->exposedRect & rect()).toAlignedRect();
        const bool clipped = painter->hasClipping();
        if (clipped) {
            // The clip taken back through the scale is rounded to design pixels: widened by two it holds every
            // changed pixel. Qt would clip the widgets to it once more, a pixel short here and there (left clear
            // in the picture); the cache keeps only its own clip of what is painted anyway.
            QRegion changed;
            for (const QRect &r : painter->clipRegion())
                changed += r.adjusted(-kClipMargin, -kClipMargin, kClipMargin, kClipMargin);
            area = changed & rect().toAlignedRect();
            painter->setClipping(false);
        }
        if (!area.isEmpty())
            content->render(painter, area.boundingRect().topLeft(), area);
        painter->setClipping(clipped);
    }

private:
    static constexpr int kClipMargin = 2;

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
    keepDrawingFromCache(covered.isEmpty(), event->region().boundingRect());
    if (covered.isEmpty()) {
        QGraphicsView::paintEvent(event);
    } else {
        const QRegion shown = event->region() - covered;
        if (shown.isEmpty())
            return;
        QPaintEvent rest(shown);
        QGraphicsView::paintEvent(&rest);
    }
    m_drawnOnce = true;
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

bool DesignCanvas::drawsOnScreen() const
{
    // A grab or a render of the window paints the canvas into a picture of its own, at its own scale: drawn
    // directly, it neither throws the kept picture away nor takes its pixels from it.
    QBackingStore *store = viewport()->backingStore();
    if (!store)
        return false;
    QPainter probe(viewport());
    const QPaintEngine *engine = probe.paintEngine();
    return engine && engine->paintDevice() == store->paintDevice();
}

void DesignCanvas::keepDrawingFromCache(bool uncovered, const QRect &changed)
{
    // The canvas is kept as a picture of window pixels in which only what changed is drawn again: Qt's scene joins
    // the changes of its one item into one rectangle (two fading cards at either side of the window would draw
    // the whole workspace between them), while the item's cache keeps each change apart and copies the rest.
    // Keeping it costs a few copies of the changed area at every frame, which a small area (a list scrolling, a
    // spinner turning) does not win back: the picture is taken when a frame changes a large area and dropped
    // after a second of small ones. The first frame is drawn directly (filling the picture would make it later);
    // while something covers part of the canvas it is drawn directly too, so that only the uncovered part is
    // drawn (the picture would draw every change under a book) and no picture is held for it.
    const bool wide = qint64(changed.width()) * changed.height() * kWideShare
                      >= qint64(viewport()->width()) * viewport()->height();
    // Whether the paint goes to the screen is asked last: a small frame drawn directly, the most common one,
    // needs no probe of its painter.
    bool cached = uncovered && m_drawnOnce && (wide || m_proxy->cacheMode() != QGraphicsItem::NoCache)
                  && drawsOnScreen();
    if (cached && !wide && ++m_narrowFrames >= kNarrowFramesBeforeDirect)
        cached = false;
    if (wide || !cached)
        m_narrowFrames = 0;
    if (cached) {
        // Qt keeps the picture in its global pixmap cache, 10 MB unless raised: a picture that does not fit is
        // dropped at once and the whole canvas drawn at every change, so the limit holds Qt's own share and ours.
        const qreal ratio = viewport()->devicePixelRatioF();
        const auto side = [ratio](int pixels) { return qint64(std::ceil(pixels * ratio)) + 2; };
        const qint64 kb = side(viewport()->width()) * side(viewport()->height()) * 4 / 1024 + 1;
        const int wanted = int(std::min<qint64>(kQtPixmapCacheKb + kb, std::numeric_limits<int>::max()));
        if (QPixmapCache::cacheLimit() < wanted)
            QPixmapCache::setCacheLimit(wanted);
    }
    const auto mode = cached ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache;
    if (m_proxy->cacheMode() != mode)
        m_proxy->setCacheMode(mode);
}

void DesignCanvas::refit()
{
    m_scale = fitScale(viewport()->size());
    setTransform(QTransform::fromScale(m_scale, m_scale));
    centerOn(sceneRect().center());
}
