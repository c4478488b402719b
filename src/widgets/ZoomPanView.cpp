#include "widgets/ZoomPanView.h"

#include "widgets/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Below this share of its own width on screen, a picture is drawn from a halved copy: smooth scaling reads only
// the pixels next to each one it draws, so shrinking further than that skips lines.
constexpr double kHalveBelow = 0.5;
// No halved copy narrower than this: it would be drawn larger than it is again.
constexpr int kSmallestLevel = 64;

double scaleOf(const QTransform &t)
{
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

// Where the content may lie on one axis: the view [0, view] seen in content pixels is [-offset / s, (view - offset)
// / s] and stays inside [lo, hi]; when it is wider than that, the content is centred.
double keptOffset(double offset, double s, double view, double lo, double hi)
{
    if (view / s >= hi - lo)
        return view / 2 - s * (lo + hi) / 2;
    return std::clamp(offset, view - s * hi, -s * lo);
}

} // namespace

ZoomPanView::ZoomPanView(const theme::ZoomLimits &limits, QWidget *parent) : QWidget(parent), m_limits(limits)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
}

void ZoomPanView::setImage(const QImage &image)
{
    if (image.cacheKey() == m_image.cacheKey())
        return;
    // Smooth scaling has fast paths for opaque and premultiplied pictures only; decoders give others as well.
    const bool fast = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    m_image = fast || image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_halved.clear();
    m_halved.reserve(16);  // levelFor keeps a pointer into it while it adds levels
    update();
}

void ZoomPanView::setTransform(const QTransform &transform)
{
    apply(transform);
}

double ZoomPanView::scale() const
{
    return scaleOf(m_transform);
}

void ZoomPanView::zoomBy(double factor)
{
    const double current = scale();
    if (current <= 0 || !std::isfinite(factor) || factor <= 0) {
        reset();
        return;
    }
    const double target = std::clamp(current * factor, m_limits.minScale, m_limits.maxScale);
    const double k = target / current;
    apply(QTransform::fromScale(k, k) * m_transform);
}

void ZoomPanView::reset()
{
    apply(QTransform());
}

void ZoomPanView::zoomAbout(QPointF point, double factor)
{
    const double current = scale();
    if (current <= 0 || !std::isfinite(factor) || factor <= 0)
        return;
    const double target = std::clamp(current * factor, m_limits.minScale, m_limits.maxScale);
    const double k = target / current;
    // A scaling of the screen about the point, after the transform.
    const QTransform about = QTransform::fromTranslate(-point.x(), -point.y()) * QTransform::fromScale(k, k) *
                             QTransform::fromTranslate(point.x(), point.y());
    apply(keptInside(m_transform * about));
}

void ZoomPanView::panBy(QPointF delta)
{
    apply(keptInside(m_transform * QTransform::fromTranslate(delta.x(), delta.y())));
}

QRectF ZoomPanView::pictureRect() const
{
    const int m = m_limits.fitMargin;
    const QRectF area = QRectF(rect()).adjusted(m, m, -m, -m);
    if (m_image.isNull() || area.width() <= 0 || area.height() <= 0)
        return {};
    QRectF box(QPointF(), QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio));
    box.moveCenter(area.center());
    return box;
}

QSize ZoomPanView::sizeHint() const
{
    return {480, 320};
}

void ZoomPanView::apply(const QTransform &transform)
{
    if (transform == m_transform)
        return;
    m_transform = transform;
    update();
    emit transformChanged(m_transform);
}

QTransform ZoomPanView::keptInside(const QTransform &t) const
{
    const double s = scaleOf(t);
    if (s <= 0)
        return QTransform();
    const QRectF bounds = QRectF(rect()).adjusted(-m_limits.panMargin, -m_limits.panMargin, m_limits.panMargin,
                                                  m_limits.panMargin);
    const double dx = keptOffset(t.dx(), s, width(), bounds.left(), bounds.right());
    const double dy = keptOffset(t.dy(), s, height(), bounds.top(), bounds.bottom());
    return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), dx, dy);
}

const QImage &ZoomPanView::levelFor(double shownWidth) const
{
    const QImage *best = &m_image;
    if (shownWidth >= m_image.width() * kHalveBelow)
        return *best;
    for (size_t i = 0;; ++i) {
        const QImage &from = i == 0 ? m_image : m_halved[i - 1];
        const QSize half = from.size() / 2;
        if (half.width() < std::max(shownWidth, double(kSmallestLevel)) || half.height() < 1)
            return *best;
        if (m_halved.size() <= i)
            m_halved.push_back(from.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        best = &m_halved[i];
    }
}

void ZoomPanView::paintEvent(QPaintEvent *)
{
    // the picture in its fitted box, through the transform, drawn from the copy nearest its size on screen; the
    // focus ring while the keyboard has brought the focus here
    QPainter p(this);
    if (!m_image.isNull()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setWorldTransform(m_transform, true);
        const QRectF box = pictureRect();
        const double shownWidth = box.width() * scaleOf(p.combinedTransform());
        p.drawImage(box, levelFor(shownWidth));
        p.restore();
    }
    if (focus_ring::shows(this))
        focus_ring::paint(p, QRectF(rect()), theme::focusRing::Width);
}

void ZoomPanView::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    const double factor = std::pow(theme::zoomPan::WheelNotchZoom, notches);
    const bool atLimit = (factor > 1 && scale() >= m_limits.maxScale - 1e-9) ||
                         (factor < 1 && scale() <= m_limits.minScale + 1e-9) || notches == 0;
    if (atLimit || m_image.isNull()) {
        event->ignore();  // on to the list around the view
        return;
    }
    zoomAbout(event->position(), factor);
    event->accept();
}

void ZoomPanView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void ZoomPanView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragFrom) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    panBy(event->position() - *m_dragFrom);
    m_dragFrom = event->position();
    event->accept();
}

void ZoomPanView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragFrom) {
        m_dragFrom.reset();
        setCursor(Qt::OpenHandCursor);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ZoomPanView::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle = QRectF(rect()).center();
    const double step = theme::zoomPan::KeyPanStep;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAbout(middle, theme::zoomPan::KeyZoomStep);
        break;
    case Qt::Key_Minus:
        zoomAbout(middle, 1.0 / theme::zoomPan::KeyZoomStep);
        break;
    case Qt::Key_0:
        reset();
        break;
    // An arrow shows more of that side: the content moves the other way.
    case Qt::Key_Left:
        panBy({step, 0});
        break;
    case Qt::Key_Right:
        panBy({-step, 0});
        break;
    case Qt::Key_Up:
        panBy({0, step});
        break;
    case Qt::Key_Down:
        panBy({0, -step});
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ZoomPanView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ZoomPanView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool ZoomPanView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomAbout(gesture->position(), 1.0 + gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}
