#pragma once

#include <QImage>
#include <QWidget>

class CircleIconButton;
class ZoomPanView;

// The enlarged note's mind-map picture: a white card that fills its room with the picture fitted in a viewer
// (0.6 to 6 times, dragged up to 200 pixels past each edge), a full-screen button at the top right, the zoom-in,
// zoom-out and first-view buttons at the bottom right and a hint at the bottom left. The view (its transform) is
// the card's own and survives redraws; the buttons change only that, the picture is never decoded again.
class MindmapImageFull : public QWidget
{
    Q_OBJECT
public:
    explicit MindmapImageFull(const QImage &image, QWidget *parent = nullptr);

    /// Scales by factor about the picture's top-left corner, within 0.6 to 6.
    void zoom(double factor);
    /// Back to scale 1 at the first place.
    void reset();
    [[nodiscard]] double scale() const;

    [[nodiscard]] ZoomPanView *viewer() const { return m_viewer; }
    [[nodiscard]] CircleIconButton *fullscreenButton() const { return m_fullscreen; }
    [[nodiscard]] CircleIconButton *plusButton() const { return m_plus; }
    [[nodiscard]] CircleIconButton *minusButton() const { return m_minus; }
    [[nodiscard]] CircleIconButton *focusButton() const { return m_focus; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ZoomPanView *m_viewer;
    CircleIconButton *m_fullscreen;
    CircleIconButton *m_plus;
    CircleIconButton *m_minus;
    CircleIconButton *m_focus;
    QWidget *m_hint;
};
