#pragma once

#include "engine/EngineExport.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

namespace engine {

// The surface the app builds into. It holds the app's root widget and tells when a frame has been drawn: while
// its window is hidden a frame is rendered off screen, so the host can wait for the first frame before showing;
// once shown, a frame counts when it has been painted and handed to the window system, which the view forces
// itself, so a request is answered even when the root widget covers the whole view or nothing else repaints.
class VELMORA_ENGINE_EXPORT EngineView : public QWidget
{
    Q_OBJECT
public:
    explicit EngineView(QWidget *parent = nullptr);

    void setRootWidget(QWidget *root);
    [[nodiscard]] QWidget *rootWidget() const { return m_root; }

    /// Runs callback once, after the next frame has been drawn (a shown window that is not exposed, such as one
    /// still being mapped, draws its next frame when it is).
    void runAfterNextFrame(std::function<void()> callback);
    /// Asks for a frame even when nothing changed.
    void forceRedraw();
    /// Draws a frame now, in place of one asked for and not drawn yet, and runs what waited for it: a host draws
    /// the first frame of its hidden window so, and shows the window before its event loop starts.
    void drawFrame();
    [[nodiscard]] bool hasDrawnFirstFrame() const { return m_framesDrawn > 0; }
    [[nodiscard]] int framesDrawn() const { return m_framesDrawn; }
    /// Whether a frame has been drawn on screen (the frames of a hidden window are drawn into a recording).
    [[nodiscard]] bool hasShownFirstFrame() const { return m_framesShown > 0; }

Q_SIGNALS:
    void frameDrawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleFrame();
    void produceFrame();
    void frameDone();
    void waitForExpose(QWindow *window);

    QPointer<QWidget> m_root;
    std::vector<std::function<void()>> m_afterFrame;
    bool m_frameScheduled = false;
    QPointer<QWindow> m_exposeWatched;
    int m_framesDrawn = 0;
    int m_framesShown = 0;
};

} // namespace engine
