#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"

#include "core/Clock.h"
#include "theme/TranscriptStyle.h"
#include "widgets/DesignCanvas.h"
#include "widgets/OverlayHost.h"
#include "widgets/ThinScrollBar.h"
#include "widgets/WidgetTree.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

// How the transcript list scrolls: the eased follow to a line, the scroll a dialog hides, the frames a design
// canvas draws from one picture, and the rows moved with what the window already shows.

namespace st = theme::transcript;

// --- Scrolling ----------------------------------------------------------------------------------------------

int TranscriptLineList::targetOffset(int position, double alignment) const
{
    const int height = m_heights[m_shown[position]];
    const double target = m_offsets[position] - alignment * (viewport()->height() - height);
    return std::clamp(int(std::lround(target)), 0, verticalScrollBar()->maximum());
}

void TranscriptLineList::scrollToLine(int index, double alignment)
{
    if (index < 0 || index >= m_values.lines.size())
        return;
    const int pos = positionOf(index);
    if (pos < 0) {
        // A hidden line has no row and no place: only its share of all the lines tells where it would be.
        if (m_values.lines.size() > 1) {
            stopAnimation();
            const int maximum = verticalScrollBar()->maximum();
            setOffset(std::clamp(int(qint64(maximum) * index / (m_values.lines.size() - 1)), 0, maximum));
        }
        return;
    }
    relayout();
    m_host = OverlayHost::of(this);
    const qint64 now = Clock::instance().nowMs();
    // A scroll under way goes on from where it stands; one a dialog hid from where it would stand by now.
    int from = scrollOffset();
    if (m_unseen && now - m_unseen->startedMs < st::ScrollDuration.count())
        if (const int unseenPos = positionOf(m_unseen->line); unseenPos >= 0)
            from = animatedOffset(*m_unseen, unseenPos, now);
    m_unseen.reset();
    const Animation next{index, alignment, from, now};
    if (isHiddenByDialog()) {
        scrollUnseen(next);
        return;
    }
    m_animation = next;
    if (!m_animationTimer)
        m_animationTimer = Clock::instance().startTimer(st::ScrollFrame, true, this, [this]() { animationStep(); });
    endPicture();
    if (from == scrollOffset())
        startPicture(targetOffset(pos, alignment));
}

void TranscriptLineList::scrollToTop()
{
    stopAnimation();
    setOffset(0);
}

bool TranscriptLineList::isAnimating() const
{
    return m_animation.has_value();
}

void TranscriptLineList::stopAnimation()
{
    endPicture();
    m_animation.reset();
    m_animationTimer.reset();
    m_unseen.reset();
}

int TranscriptLineList::animatedOffset(const Animation &animation, int position, qint64 nowMs) const
{
    const double t = std::clamp(double(nowMs - animation.startedMs) / st::ScrollDuration.count(), 0.0, 1.0);
    const double eased = 1.0 - std::pow(1.0 - t, 3.0);
    const int target = targetOffset(position, animation.alignment);
    return int(std::lround(animation.from + (target - animation.from) * eased));
}

void TranscriptLineList::settleOn(int position, double alignment)
{
    // The rows met on the way have their exact heights by now; settle on the line where it ended up.
    for (int i = 0; i < 3; ++i) {
        const int settled = targetOffset(position, alignment);
        if (settled == scrollOffset())
            break;
        setOffset(settled);
    }
}

bool TranscriptLineList::isHiddenByDialog() const
{
    // The host is looked up once a scroll (a walk out to the window): each frame only asks it.
    QWidget *dialog = m_host ? m_host->topDialog() : nullptr;
    if (!dialog || !dialog->isVisible() || dialog->isAncestorOf(this))
        return false;
    // Dialogs stand in window pixels, over a design canvas that may hold this list scaled.
    const widget_tree::Placed list = widget_tree::onScreen(viewport(), viewport()->rect());
    const widget_tree::Placed over = widget_tree::onScreen(dialog, dialog->rect());
    // What lies under a dialog's rounded corners shows through them; no dialog's corners are rounder than this.
    constexpr int Corner = 24;
    return list.window == over.window && over.rect.adjusted(Corner, Corner, -Corner, -Corner).contains(list.rect);
}

void TranscriptLineList::scrollUnseen(Animation animation)
{
    endPicture();
    m_animation.reset();
    m_animationTimer.reset();
    const int pos = positionOf(animation.line);
    if (pos < 0)
        return;
    setOffset(targetOffset(pos, animation.alignment));
    settleOn(pos, animation.alignment);
    m_unseen = animation;
    if (m_host && m_host != m_watchedHost) {
        m_watchedHost = m_host;
        connect(m_host, &OverlayHost::closed, this, &TranscriptLineList::dialogClosed);
    }
}

void TranscriptLineList::dialogClosed()
{
    if (!m_unseen)
        return;
    const Animation unseen = *m_unseen;
    const qint64 now = Clock::instance().nowMs();
    const int pos = positionOf(unseen.line);
    if (pos < 0 || now - unseen.startedMs >= st::ScrollDuration.count()) {
        m_unseen.reset();
        return;
    }
    if (isHiddenByDialog())
        return;
    // Shown again before its scroll would have ended: the rest of it plays from where it would be now.
    m_unseen.reset();
    m_animation = unseen;
    setOffset(animatedOffset(unseen, pos, now));
    if (!m_animationTimer)
        m_animationTimer = Clock::instance().startTimer(st::ScrollFrame, true, this, [this]() { animationStep(); });
}

void TranscriptLineList::animationStep()
{
    if (!m_animation) {
        stopAnimation();
        return;
    }
    const int pos = positionOf(m_animation->line);
    if (pos < 0) {
        stopAnimation();
        return;
    }
    if (isHiddenByDialog()) {
        scrollUnseen(*m_animation);
        return;
    }
    const qint64 now = Clock::instance().nowMs();
    setOffset(animatedOffset(*m_animation, pos, now));
    movePicture();
    if (now - m_animation->startedMs < st::ScrollDuration.count())
        return;
    const Animation done = *m_animation;
    stopAnimation();
    settleOn(pos, done.alignment);
}

void TranscriptLineList::startPicture(int target)
{
    // The rows built round what is shown reach BuildMargin past it: a longer travel would show rows the picture
    // lacks.
    const int travel = target - scrollOffset();
    if (travel == 0 || std::abs(travel) > st::BuildMargin || m_drag || m_offsetsDirty)
        return;
    DesignCanvas *canvas = DesignCanvas::holding(this);
    if (!canvas)
        return;
    const int anchor = firstPositionBelow(scrollOffset());
    if (anchor >= m_shown.size())
        return;
    const auto *bar = qobject_cast<const ThinScrollBar *>(verticalScrollBar());
    PictureScroll picture{canvas, scrollOffset(), travel, anchor, m_offsets[anchor], bar ? bar->thumbRect() : QRect()};
    if (canvas->beginScrollPicture(viewport(), travel))
        m_picture = picture;
}

void TranscriptLineList::movePicture()
{
    if (!m_picture)
        return;
    // A row above that found its height moved what is shown; a thumb that moved draws the bar again.
    const auto *bar = qobject_cast<const ThinScrollBar *>(verticalScrollBar());
    if (!m_picture->canvas || m_offsetsDirty || m_picture->anchor >= m_shown.size()
        || m_offsets[m_picture->anchor] != m_picture->anchorTop || (bar ? bar->thumbRect() : QRect()) != m_picture->thumb) {
        endPicture();
        return;
    }
    // Where the scroll comes to rest is drawn directly, to the pixel.
    const int moved = scrollOffset() - m_picture->from;
    if (moved == m_picture->travel) {
        endPicture();
        return;
    }
    m_picture->canvas->moveScrollPicture(viewport(), moved);
}

void TranscriptLineList::endPicture()
{
    if (!m_picture)
        return;
    if (m_picture->canvas)
        m_picture->canvas->endScrollPicture(viewport());
    m_picture.reset();
    // The last frame may have come from the picture, half a pixel from the rows' place: what stays is drawn
    // directly.
    viewport()->update();
}

bool TranscriptLineList::changesPicture(QObject *watched, const QEvent *event) const
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::Move:
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::LayoutRequest:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::DeferredDelete:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::ToolTipChange:
    case QEvent::CursorChange:
        return false;
    default:
        break;
    }
    // Rows made, handed on or bound beyond what the scroll passes do not show in it.
    const auto *w = qobject_cast<const QWidget *>(watched);
    if (!w || !viewport()->isAncestorOf(w))
        return true;
    const QRect at(w->mapTo(viewport(), QPoint(0, 0)), w->size());
    const int top = at.top() + scrollOffset();
    const int from = m_picture->from + std::min(0, m_picture->travel);
    const int to = m_picture->from + viewport()->height() + std::max(0, m_picture->travel);
    return top < to && top + at.height() > from;
}

void TranscriptLineList::scrollContentsBy(int dx, int dy)
{
    // Qt repaints where a moved row was and is, including what covers it (the expanded book over the pane's
    // transcript, which follows playback too). The rows move unseen instead, and the viewport is repainted once,
    // which leaves out whatever covers it. Only the viewport and the rows are held, not the rows' controls:
    // updates turned back on over a whole tree ask every widget in it for a repaint of its own, each then
    // weighed against its neighbours before the one repaint that covers them all.
    if (!viewport()->updatesEnabled()) {
        relayout();
        return;
    }
    // Where the list paints its own ground, what the viewport shows can be moved instead, as long as everything
    // in view moved with the scroll: a row made, taken away, bound to another line or grown on the way, or a drag's
    // card and frame (which stay where the pointer is), need a drawing.
    struct Placed
    {
        int index;
        QRect place;
    };
    QHash<const TranscriptLineRow *, Placed> before;
    const bool moveDrawn = updateOpaqueGround() && dx == 0 && !m_drag;
    if (moveDrawn)
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (it.value()->isVisible())
                before.insert(it.value(), {it.key(), it.value()->geometry()});

    QList<QWidget *> held{viewport()};
    for (TranscriptLineRow *row : std::as_const(m_rows))
        if (row->updatesEnabled())
            held << row;
    for (QWidget *w : std::as_const(held))
        w->setAttribute(Qt::WA_UpdatesDisabled, true);
    relayout();
    for (QWidget *w : std::as_const(held))
        w->setAttribute(Qt::WA_UpdatesDisabled, false);
    // A row made meanwhile took the held viewport's state, its controls with it.
    for (TranscriptLineRow *row : std::as_const(m_rows))
        if (!row->updatesEnabled())
            row->setUpdatesEnabled(true);
    for (TranscriptLineRow *row : std::as_const(m_pool))
        if (!row->updatesEnabled())
            row->setUpdatesEnabled(true);

    if (moveDrawn) {
        const QRect view = viewport()->rect();
        auto movedWith = [&](const TranscriptLineRow *row) {
            const auto was = before.constFind(row);
            return was != before.cend() && row->isVisible() && m_rows.value(was->index) == row &&
                   row->geometry() == was->place.translated(0, dy);
        };
        bool moved = true;
        for (const TranscriptLineRow *row : std::as_const(m_rows))
            if (row->isVisible() && row->geometry().intersects(view) && !movedWith(row))
                moved = false;
        for (auto it = before.cbegin(); it != before.cend() && moved; ++it)
            if (it->place.translated(0, dy).intersects(view) && !movedWith(it.key()))
                moved = false;
        // Qt copies the pixels only while nothing covers the viewport; otherwise it repaints what shows. The
        // ground's rows that differ are drawn again, with what moved into them.
        const QRect uniform = m_ground.uniform() & view;
        if (moved && uniform.height() > std::abs(dy)) {
            viewport()->scroll(0, dy, uniform);
            viewport()->update(QRegion(view) - uniform);
            return;
        }
    }
    viewport()->update();
}

void TranscriptLineList::setGround(Ground ground)
{
    m_ground = std::move(ground);
    updateOpaqueGround();
    viewport()->update();
}

bool TranscriptLineList::updateOpaqueGround()
{
    // On a design canvas the list is drawn scaled through the canvas's view, which has no pixels of its own to
    // move. Under a screen factor that is not whole, the viewport's edges fall inside device pixels it shares with
    // what lies around it, and only both drawn in turn give those pixels their colour.
    const qreal ratio = devicePixelRatio();
    const bool opaque = m_ground.paint && !window()->graphicsProxyWidget() && ratio == std::floor(ratio);
    if (opaque != viewport()->testAttribute(Qt::WA_OpaquePaintEvent)) {
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        // The list itself, so what lies under the viewport is drawn again where it now shows.
        update();
    }
    return opaque;
}
