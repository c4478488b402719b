#include "engine/EngineView.h"

#include <QLayout>
#include <QPainter>
#include <QPicture>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace engine {

EngineView::EngineView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void EngineView::setRootWidget(QWidget *root)
{
    if (m_root == root)
        return;
    delete m_root;
    m_root = root;
    if (root)
        layout()->addWidget(root);
    scheduleFrame();
}

void EngineView::runAfterNextFrame(std::function<void()> callback)
{
    m_afterFrame.push_back(std::move(callback));
    scheduleFrame();
}

void EngineView::forceRedraw()
{
    scheduleFrame();
}

void EngineView::scheduleFrame()
{
    if (m_frameScheduled)
        return;
    m_frameScheduled = true;
    QTimer::singleShot(0, this, [this]() {
        // Drawn already (drawFrame()) unless asked for again since.
        if (m_frameScheduled)
            produceFrame();
    });
}

void EngineView::drawFrame()
{
    produceFrame();
}

void EngineView::produceFrame()
{
    m_frameScheduled = false;
    if (!isVisible()) {
        // Hidden (the host keeps its window hidden until the first frame): the frame is drawn into a recording.
        // Every widget paints as it would on screen, but no pixels are made: nobody sees this frame, and the
        // window's own paint draws it again once shown (a full-size image cost more than the rest of the frame,
        // its memory being touched for the first time).
        if (layout())
            layout()->activate();
        QPicture frame;
        render(&frame);
        frameDone();
        return;
    }
    QWindow *handle = window()->windowHandle();
    if (handle && !handle->isExposed()) {
        // Shown but not on screen yet (the window system maps it a moment later, or it is minimised): painting now
        // would present nothing.
        waitForExpose(handle);
        return;
    }
    // Our own paint event is no sign of a frame: an opaque root widget covering the view keeps it from ever being
    // called (Qt skips a widget that its opaque children hide), and an idle screen paints nothing at all. So the
    // frame is forced on what the app draws, its root: repaint() paints it with everything on it and flushes the
    // window's backing store before it returns, so the frame is on screen here.
    QWidget *drawn = m_root ? m_root.data() : this;
    drawn->repaint();
    ++m_framesShown;
    frameDone();
}

void EngineView::waitForExpose(QWindow *handle)
{
    if (m_exposeWatched == handle)
        return;
    if (m_exposeWatched)
        m_exposeWatched->removeEventFilter(this);
    m_exposeWatched = handle;
    handle->installEventFilter(this);
}

bool EngineView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_exposeWatched && event->type() == QEvent::Expose && m_exposeWatched->isExposed()) {
        m_exposeWatched->removeEventFilter(this);
        m_exposeWatched.clear();
        // After the window's own expose paint, which runs once this event has been delivered.
        scheduleFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void EngineView::frameDone()
{
    ++m_framesDrawn;
    auto callbacks = std::move(m_afterFrame);
    m_afterFrame.clear();
    for (auto &callback : callbacks)
        callback();
    Q_EMIT frameDrawn();
}

} // namespace engine
