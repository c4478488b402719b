#include "widgets/DesignCanvas.h"

#include "core/AppConstants.h"
#include "theme/WidgetStyle.h"
#include "widgets/Accessibility.h"

#include <QApplication>
#include <QBackingStore>
#include <QGraphicsProxyWidget>
#include <QGraphicsEffect>
#include <QImage>
#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Qt's own default limit of its pixmap cache (styles and icons keep their pictures there).
constexpr qint64 kQtPixmapCacheKb = 10240;
// A frame changing at least a quarter of the canvas starts keeping its picture; a second of frames that change
// less lets it go.
constexpr qint64 kWideShare = 4;
constexpr int kNarrowFramesBeforeDirect = 60;

// A scroll's pictures: the layers a frame draws from, one for each look of the ground under the moving children.
constexpr std::size_t kMostScrollLayers = 4;
// Window pixels round the scrolling area that the still picture holds: the view widens each change by two for
// antialiasing, and one more takes up the rounding.
constexpr int kStillMargin = 3;

// The window pixels Qt fills when it draws rect (design pixels) through a scaling transform: it rounds both corners
// to the nearest pixel, as it does the clip of a widget drawn through a scaled painter.
QRect filledPixels(const QRectF &rect, const QTransform &transform)
{
    const QPoint a = transform.map(rect.topLeft()).toPoint();
    const QPoint b = transform.map(rect.bottomRight()).toPoint();
    return {a, QSize(b.x() - a.x(), b.y() - a.y())};
}

// Where widget shows in root's pixels: its rectangle cut by each of its ancestors'.
QRect visibleIn(const QWidget *widget, const QWidget *root)
{
    QRect visible(widget->mapTo(root, QPoint(0, 0)), widget->size());
    for (const QWidget *w = widget->parentWidget(); w && w != root; w = w->parentWidget())
        visible &= QRect(w->mapTo(root, QPoint(0, 0)), w->size());
    return visible & root->rect();
}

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

// The pictures a scroll's frames are drawn from. The still picture holds the scrolling area as it stands with the
// moving children left out; each layer holds the children as they stood at the start, over one look of the ground
// under them (a plain card has one; its hairline edge or a rounded corner where the children pass is another),
// tall enough for the whole travel.
struct DesignCanvas::ScrollPicture
{
    struct Layer
    {
        QRegion rows;  // the window pixels this layer is drawn into
        QImage picture;
    };

    QPointer<QWidget> viewport;
    QTransform transform;  // design pixels to window pixels, as the pictures were taken
    QPoint place;          // the viewport's top left in the design surface
    QSize size;
    int travel = 0;
    int moved = 0;
    QRect area;          // the window pixels of the still picture
    QImage still;
    QRect shown;         // the window pixels a direct draw of the viewport fills
    int before = 0;      // the layers' rows above the viewport's first
    std::vector<Layer> layers;
};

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
    // The view fills every pixel it repaints with the page colour before the scene, so nothing under it is drawn
    // first: the window's own ground under the canvas was filled again at every frame.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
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

DesignCanvas::~DesignCanvas() = default;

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
    if (covered.isEmpty() && m_scroll && drawFromScrollPicture(event->region())) {
        // A small frame all the same: the kept picture of the canvas goes after a second of them.
        if (m_proxy->cacheMode() != QGraphicsItem::NoCache && ++m_narrowFrames >= kNarrowFramesBeforeDirect) {
            m_narrowFrames = 0;
            m_proxy->setCacheMode(QGraphicsItem::NoCache);
        }
        return;
    }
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

DesignCanvas *DesignCanvas::holding(const QWidget *widget)
{
    const QGraphicsProxyWidget *proxy = widget ? widget->window()->graphicsProxyWidget() : nullptr;
    if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
        return nullptr;
    return qobject_cast<DesignCanvas *>(proxy->scene()->views().constFirst());
}

bool DesignCanvas::beginScrollPicture(QWidget *viewport, int travel)
{
    m_scroll.reset();
    QWidget *content = m_content;
    if (!viewport || !content || travel == 0 || !m_drawnOnce || !viewport->isVisible() || !content->isAncestorOf(viewport)
        || !viewport->parentWidget())
        return false;
    // At another pixel ratio Qt scales the clips once more; those frames are drawn directly.
    if (this->viewport()->devicePixelRatioF() != 1.0)
        return false;
    QBackingStore *store = this->viewport()->backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image)
        return false;
    const QImage::Format format = static_cast<const QImage *>(store->paintDevice())->format();
    if (QImage::toPixelFormat(format).bitsPerPixel() != 32 || !coveredFromAbove().isEmpty())
        return false;

    auto scroll = std::make_unique<ScrollPicture>();
    scroll->viewport = viewport;
    scroll->transform = viewportTransform();  // the item stands at the scene's origin: scene pixels are design pixels
    scroll->place = viewport->mapTo(content, QPoint(0, 0));
    scroll->size = viewport->size();
    scroll->travel = travel;
    const QRect view = this->viewport()->rect();
    scroll->shown = filledPixels(visibleIn(viewport, content), scroll->transform) & view;
    QRect children;
    for (const QObject *child : viewport->children())
        if (const auto *w = qobject_cast<const QWidget *>(child); w && !w->isHidden() && !w->isWindow())
            children |= w->geometry();
    const QRect columns = filledPixels(children.translated(scroll->place), scroll->transform) & scroll->shown;
    if (columns.isEmpty())
        return false;

    // The still picture: the scrolling area (the viewport's parent, its bar with it) and the margin round it, drawn
    // as the view draws it, with the viewport held out of the drawing.
    scroll->area = filledPixels(visibleIn(viewport->parentWidget(), content), scroll->transform)
                       .adjusted(-kStillMargin, -kStillMargin, kStillMargin, kStillMargin)
                   & view;
    const QRect designArea =
        scroll->transform.inverted().mapRect(QRectF(scroll->area)).toAlignedRect().adjusted(-1, -1, 1, 1) & content->rect();
    if (!scroll->area.contains(scroll->shown))
        return false;
    scroll->still = QImage(scroll->area.size(), format);
    scroll->still.fill(backgroundBrush().color());
    {
        QPainter p(&scroll->still);
        p.setRenderHints(renderHints());
        p.setWorldTransform(scroll->transform * QTransform::fromTranslate(-scroll->area.x(), -scroll->area.y()));
        const bool held = viewport->testAttribute(Qt::WA_UpdatesDisabled);
        viewport->setAttribute(Qt::WA_UpdatesDisabled, true);
        content->render(&p, designArea.topLeft(), QRegion(designArea));
        viewport->setAttribute(Qt::WA_UpdatesDisabled, held);
    }

    // The ground under the children's columns, row by row: the rows that look alike share a layer.
    const auto groundAt = [&](int row) {
        return scroll->still.constScanLine(row - scroll->area.y()) + (columns.x() - scroll->area.x()) * 4;
    };
    const std::size_t groundBytes = std::size_t(columns.width()) * 4;
    std::vector<int> looks;  // a window row of each layer's ground
    for (int y = scroll->shown.top(); y <= scroll->shown.bottom(); ++y) {
        std::size_t i = 0;
        while (i < looks.size() && std::memcmp(groundAt(looks[i]), groundAt(y), groundBytes) != 0)
            ++i;
        if (i == looks.size()) {
            if (looks.size() == kMostScrollLayers)
                return false;
            looks.push_back(y);
            scroll->layers.emplace_back();
        }
        scroll->layers[i].rows += QRect(columns.x(), y, columns.width(), 1);
    }

    // Each layer: its ground in every row, the children drawn over it where they pass its rows on the way.
    const double scale = scroll->transform.m22();
    scroll->before = int(std::ceil(scale * std::max(0, -travel))) + 1;
    const int after = int(std::ceil(scale * std::max(0, travel))) + 1;
    const QSize size(scroll->shown.width(), scroll->shown.height() + scroll->before + after);
    const QTransform toPicture =
        scroll->transform * QTransform::fromTranslate(-scroll->shown.x(), scroll->before - scroll->shown.y());
    const QTransform fromPicture = toPicture.inverted();
    const int leastShift = qRound(scale * std::min(0, travel));
    const int mostShift = qRound(scale * std::max(0, travel));
    for (std::size_t i = 0; i < looks.size(); ++i) {
        ScrollPicture::Layer &layer = scroll->layers[i];
        layer.picture = QImage(size, format);
        const uchar *ground = scroll->still.constScanLine(looks[i] - scroll->area.y())
                              + (scroll->shown.x() - scroll->area.x()) * 4;
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(layer.picture.scanLine(y), ground, std::size_t(size.width()) * 4);
        const QRect rows = layer.rows.boundingRect();
        const int first = rows.top() - scroll->shown.y() + scroll->before + leastShift;
        const int last = rows.bottom() + 1 - scroll->shown.y() + scroll->before + mostShift;
        const QRectF band = fromPicture.mapRect(QRectF(0, first, size.width(), last - first));
        const QRect region(0, int(std::floor(band.top())) - 1 - scroll->place.y(), viewport->width(),
                           int(std::ceil(band.height())) + 3);
        QPainter p(&layer.picture);
        p.setRenderHints(renderHints());
        p.setWorldTransform(toPicture);
        viewport->render(&p, scroll->place + region.topLeft(), QRegion(region), QWidget::DrawChildren);
    }
    m_scroll = std::move(scroll);
    return true;
}

void DesignCanvas::moveScrollPicture(const QWidget *viewport, int moved)
{
    if (!m_scroll || m_scroll->viewport != viewport)
        return;
    if (moved < std::min(0, m_scroll->travel) || moved > std::max(0, m_scroll->travel)) {
        m_scroll.reset();
        return;
    }
    m_scroll->moved = moved;
}

void DesignCanvas::endScrollPicture(const QWidget *viewport)
{
    if (m_scroll && m_scroll->viewport == viewport)
        m_scroll.reset();
}

qint64 DesignCanvas::scrollPictureBytes() const
{
    if (!m_scroll)
        return 0;
    qint64 bytes = m_scroll->still.sizeInBytes();
    for (const ScrollPicture::Layer &layer : m_scroll->layers)
        bytes += layer.picture.sizeInBytes();
    return bytes;
}

bool DesignCanvas::scrollPictureHolds() const
{
    // The pictures hold while the viewport stands where and as large as it stood, in a canvas at the same scale.
    const QWidget *viewport = m_scroll->viewport;
    return viewport && m_content && viewport->isVisible() && viewport->size() == m_scroll->size
           && viewport->mapTo(m_content, QPoint(0, 0)) == m_scroll->place && viewportTransform() == m_scroll->transform
           && this->viewport()->devicePixelRatioF() == 1.0;
}

bool DesignCanvas::drawFromScrollPicture(const QRegion &shown)
{
    if (!scrollPictureHolds()) {
        m_scroll.reset();
        return false;
    }
    // A frame that changes anything beyond the scrolling area is drawn directly, all of it: the view joins the
    // changes of its one item into one rectangle, so a change beside the area would be drawn from the still
    // picture where it meets it.
    if (!m_scroll->area.contains(shown.boundingRect()))
        return false;
    QPainter p(viewport());
    // A grab or a render of the window is drawn directly.
    QBackingStore *store = viewport()->backingStore();
    if (!store || !p.paintEngine() || p.paintEngine()->paintDevice() != store->paintDevice())
        return false;
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setClipRegion(shown);
    p.drawImage(m_scroll->area.topLeft(), m_scroll->still);
    // Moved to the nearest whole pixel: at most half a pixel from where a direct draw would place them.
    const int shift = qRound(m_scroll->transform.m22() * m_scroll->moved);
    const QPoint at(m_scroll->shown.x(), m_scroll->shown.y() - m_scroll->before - shift);
    for (const ScrollPicture::Layer &layer : m_scroll->layers) {
        const QRegion rows = shown & layer.rows;
        if (rows.isEmpty())
            continue;
        p.setClipRegion(rows);
        p.drawImage(at, layer.picture);
    }
    return true;
}

void DesignCanvas::refit()
{
    m_scale = fitScale(viewport()->size());
    setTransform(QTransform::fromScale(m_scale, m_scale));
    centerOn(sceneRect().center());
}
