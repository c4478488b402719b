#pragma once

#include <QGraphicsView>
#include <QPointer>
#include <QRegion>

class QGraphicsProxyWidget;

// Lays out a fixed 1450 x 890 design surface and scales it uniformly, up and down, to fit the window, centred
// with the page colour around it. Dialogs are not part of it: they live in the overlay host, in window pixels.
class DesignCanvas : public QGraphicsView
{
    Q_OBJECT
public:
    explicit DesignCanvas(QWidget *content, QWidget *parent = nullptr);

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

    QPointer<QWidget> m_content;
    QGraphicsProxyWidget *m_proxy = nullptr;
    double m_scale = 1.0;
    bool m_drawnOnce = false;
    int m_narrowFrames = 0;  // frames in a row that changed a small area, drawn from the kept picture
};
