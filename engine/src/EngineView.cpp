#include "engine/EngineView.h"

#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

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
    QTimer::singleShot(0, this, &EngineView::produceFrame);
}

void EngineView::produceFrame()
{
    m_frameScheduled = false;
    if (isVisible()) {
        // On screen the next paint pass is the frame.
        m_waitingForPaint = true;
        update();
        return;
    }
    // Hidden (the host keeps its window hidden until the first frame): draw the frame into an image.
    if (layout())
        layout()->activate();
    const QSize frameSize = size().isEmpty() ? QSize(1, 1) : size();
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    render(&frame);
    frameDone();
}

void EngineView::paintEvent(QPaintEvent *)
{
    if (m_waitingForPaint) {
        m_waitingForPaint = false;
        QTimer::singleShot(0, this, &EngineView::frameDone);
    }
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
