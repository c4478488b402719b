#include "widgets/DesignCanvas.h"

#include "core/AppConstants.h"
#include "theme/WidgetStyle.h"
#include "widgets/Accessibility.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

DesignCanvas::DesignCanvas(QWidget *content, QWidget *parent) : QGraphicsView(parent), m_content(content)
{
    auto *scene = new QGraphicsScene(this);
    scene->setSceneRect(QRectF(QPointF(0, 0), designSize()));
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    setBackgroundBrush(theme::color(theme::Color::PageBg));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Only what changed is drawn again (the view widens each changed area by the antialiasing margin): a label or a
    // blinking cursor repaints itself, not the whole canvas.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    content->setFixedSize(designSize());
    m_proxy = scene->addWidget(content);
    m_proxy->setPos(0, 0);
    accessibility::embedded(content);
    refit();
}

QSize DesignCanvas::designSize()
{
    return {app_constants::kDesignWidth, app_constants::kDesignHeight};
}

double DesignCanvas::fitScale(const QSize &viewport)
{
    if (viewport.width() <= 0 || viewport.height() <= 0)
        return 1.0;
    return std::min(double(viewport.width()) / app_constants::kDesignWidth,
                    double(viewport.height()) / app_constants::kDesignHeight);
}

QSize DesignCanvas::smallestSize()
{
    return {int(std::ceil(app_constants::kDesignWidth * theme::canvas::MinScale)),
            int(std::ceil(app_constants::kDesignHeight * theme::canvas::MinScale))};
}

QSize DesignCanvas::minimumSizeHint() const
{
    return smallestSize();
}

QRectF DesignCanvas::canvasRect() const
{
    return mapFromScene(sceneRect()).boundingRect();
}

void DesignCanvas::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    refit();
}

void DesignCanvas::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    refit();
}

void DesignCanvas::refit()
{
    m_scale = fitScale(viewport()->size());
    setTransform(QTransform::fromScale(m_scale, m_scale));
    centerOn(sceneRect().center());
}
