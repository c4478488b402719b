#pragma once

#include <QGraphicsView>
#include <QPointer>
#include <QRegion>

#include <memory>

class QGraphicsProxyWidget;

// Lays out a fixed 1450 x 890 design surface and scales it uniformly, up and down, to fit the window, centred
// with the page colour around it. Dialogs are not part of it: they live in the overlay host, in window pixels.
class DesignCanvas : public QGraphicsView
{
    Q_OBJECT
public:
    explicit DesignCanvas(QWidget *content, QWidget *parent = nullptr);
    ~DesignCanvas() override;

    [[nodiscard]] QWidget *content() const { return m_content; }
    /// The factor from design pixels to window pixels.
    [[nodiscard]] double scaleFactor() const { return m_scale; }
    /// Where the design surface lies in this widget's pixels.
    [[nodiscard]] QRectF canvasRect() const;

    [[nodiscard]] static QSize designSize();
    /// The uniform scale that fits the design surface into a viewport.
    [[nodiscard]] static double fitScale(const QSize &viewport);
    /// The design surface at the smallest scale at which its text still reads (the window cannot get smaller).
    [[nodiscard]] static QSize smallestSize();
    /// smallestSize().
    [[nodiscard]] QSize minimumSizeHint() const override;

    /// The design canvas a widget is drawn in, or null for a widget in a window of its own.
    [[nodiscard]] static DesignCanvas *holding(const QWidget *widget);

    /// A vertical scroll of viewport's children by travel design pixels (positive: they move up) starts. Until it
    /// ends, the viewport's scrolling area (its parent, the bar with it) is drawn from pictures taken now: the
    /// children as they stand, moved to the nearest whole window pixel to where they are told to be, with no widget
    /// drawn; a frame that changes anything beyond that area is drawn directly. The caller ends the scroll before its last frame and
    /// as soon as anything else in that area changes. Gives false when the frames cannot be drawn so (then they are
    /// drawn directly, as without it).
    bool beginScrollPicture(QWidget *viewport, int travel);
    /// The children stand moved design pixels up from where the scroll started.
    void moveScrollPicture(const QWidget *viewport, int moved);
    void endScrollPicture(const QWidget *viewport);
    /// The bytes the scroll's pictures hold now.
    [[nodiscard]] qint64 scrollPictureBytes() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refit();
    /// Whether this paint goes to the window on screen (not a grab or a render of it).
    [[nodiscard]] bool drawsOnScreen() const;
    /// Draws the canvas from a kept picture of it while its frames change large areas, nothing covers it and the
    /// paint goes to the screen.
    void keepDrawingFromCache(bool uncovered, const QRect &changed);
    /// The part of the view that widgets over it (a book or a dialog in the overlay host) paint every pixel of.
    [[nodiscard]] QRegion coveredFromAbove() const;
    struct ScrollPicture;
    /// Draws shown from the scroll's pictures when they hold all of it; false when it is to be drawn directly.
    [[nodiscard]] bool drawFromScrollPicture(const QRegion &shown);
    [[nodiscard]] bool scrollPictureHolds() const;

    QPointer<QWidget> m_content;
    QGraphicsProxyWidget *m_proxy = nullptr;
    double m_scale = 1.0;
    bool m_drawnOnce = false;
    int m_narrowFrames = 0;  // frames in a row that changed a small area, drawn from the kept picture
    std::unique_ptr<ScrollPicture> m_scroll;
};
