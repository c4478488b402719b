#pragma once

#include "theme/WidgetStyle.h"

#include <QImage>
#include <QTransform>
#include <QWidget>

#include <optional>
#include <vector>

// A picture fitted whole inside its area (less the use's fit margin) and shown through a transform from the area's
// own pixels, the content, to the screen: a uniform scale and a shift, the identity showing the fitted picture.
// The wheel and a pinch zoom about the pointer and a drag pans; with the focus, "+" and "-" zoom about the middle,
// "0" goes back to the first view and the arrow keys pan. Every gesture keeps the scale within the use's limits
// and the content within its pan margin; a wheel that can zoom no further goes on to the list around the view.
//
// The picture is decoded once by whoever hands it over; zooming and panning only change the transform and
// repaint. A picture much smaller on screen than it is is drawn from a copy halved as often as it can be, made at
// the first paint that needs it, so a large picture keeps its fine lines when fitted and paints fast when zoomed.
class ZoomPanView : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomPanView(const theme::ZoomLimits &limits, QWidget *parent = nullptr);

    /// Shows another picture in place of the last one, in the same paint (no empty frame between them); the
    /// transform stays as it is.
    void setImage(const QImage &image);
    [[nodiscard]] const QImage &image() const { return m_image; }
    [[nodiscard]] const theme::ZoomLimits &limits() const { return m_limits; }

    /// The transform from the content to the screen.
    [[nodiscard]] const QTransform &transform() const { return m_transform; }
    /// Takes the transform as given (a view the owner keeps); the next gesture starts from it.
    void setTransform(const QTransform &transform);
    /// The largest scale factor of the transform on any axis.
    [[nodiscard]] double scale() const;
    /// Scales by factor on the content's side, about its origin (its top-left corner keeps its place on screen),
    /// with the resulting scale kept within the limits.
    void zoomBy(double factor);
    /// Back to the identity: the fitted picture, unzoomed, in its first place.
    void reset();
    /// Scales by factor about a point of this widget, within the limits, keeping the content within its margin:
    /// the content under the point stays under it unless a limit or the margin stops it.
    void zoomAbout(QPointF point, double factor);
    /// Moves the content by delta on screen, as far as the pan margin lets it.
    void panBy(QPointF delta);
    /// Where the fitted picture lies, in content pixels.
    [[nodiscard]] QRectF pictureRect() const;

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void transformChanged(const QTransform &transform);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    void apply(const QTransform &transform);
    [[nodiscard]] QTransform keptInside(const QTransform &transform) const;
    [[nodiscard]] const QImage &levelFor(double shownWidth) const;

    theme::ZoomLimits m_limits;
    QImage m_image;
    mutable std::vector<QImage> m_halved;  // the picture halved once, twice, ...; made when first needed
    QTransform m_transform;
    std::optional<QPointF> m_dragFrom;
};
