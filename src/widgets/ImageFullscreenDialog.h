#pragma once

#include <QWidget>

class CircleIconButton;
class ZoomPanView;

// A picture over the whole window: a black rounded panel kept a little inside the window's edges on a backdrop of
// black at 87 percent, the picture fitted whole in a zoomable viewer of its own (its zoom starts afresh each time
// and goes nowhere after), and a round close button at the top right. The close button, a click on the backdrop
// and Escape close it. It follows the window when the window is resized.
class ImageFullscreenDialog : public QWidget
{
    Q_OBJECT
public:
    /// Opens it over the window of owner and returns at once (nobody waits for it); it closes with owner too.
    /// Null when owner is in no window with an overlay host or there is no picture. `label` names the picture
    /// for screen readers.
    static ImageFullscreenDialog *open(QWidget *owner, const QImage &image, const QString &label);

    [[nodiscard]] ZoomPanView *viewer() const { return m_viewer; }
    [[nodiscard]] CircleIconButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageFullscreenDialog(const QImage &image, const QString &label);

    ZoomPanView *m_viewer = nullptr;
    CircleIconButton *m_close = nullptr;
};
