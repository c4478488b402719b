#pragma once

#include <QImage>
#include <QWidget>

class ZoomPanView;

// The document's mind-map picture: a light area of fixed height where the picture lies fitted, and zooms and pans
// with the pointer (0.5 to 4 times, never beyond the area's edges). No buttons; the enlarged note has those.
class MindmapImageBlock : public QWidget
{
    Q_OBJECT
public:
    explicit MindmapImageBlock(const QImage &image, QWidget *parent = nullptr);

    [[nodiscard]] ZoomPanView *viewer() const { return m_viewer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZoomPanView *m_viewer;
};
