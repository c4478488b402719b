#include "features/workspace/presentation/DesktopWorkspaceScreen.h"

#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "theme/WorkspaceStyle.h"
#include "widgets/DesignCanvas.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>

namespace {

// The design surface is the white box itself: it holds the body and clips it to its corners.
class WorkspaceCanvasFrame : public QWidget
{
public:
    explicit WorkspaceCanvasFrame(WorkspaceBody *body)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(body);
        body->setParent(this);
        m_body = body;
        setFixedSize(DesignCanvas::designSize());
        // The corners outside the rounded box show the shadow and the page behind the canvas.
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        QPainterPath path;
        const int r = theme::workspace::CanvasRadius;
        path.addRoundedRect(QRectF(rect()), r, r);
        m_body->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    void paintEvent(QPaintEvent *) override
    {
        // [ white box 1450 x 890, radius 10, 1 px stroke ]; its shadow lies outside it, on the scene (CanvasShadow)
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int r = theme::workspace::CanvasRadius;
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }

private:
    WorkspaceBody *m_body;
};

// The soft drop shadow around the white box, behind it on the canvas's scene: it falls on the page around the
// design surface, where the window leaves room, never on the box.
class CanvasShadow : public QGraphicsItem
{
public:
    CanvasShadow()
    {
        setZValue(-1);
        // The exposed part, not the whole item, so that a small repaint inside the box can leave the shadow out.
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    }

    [[nodiscard]] QRectF boundingRect() const override
    {
        const int m = theme::workspace::CanvasShadow;
        return box().adjusted(-m, -m, m, m + theme::workspace::CanvasShadowDrop);
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *view) override
    {
        const QColor shadow = ringColor();
        // Inside the box, away from its rounded corners and outline, every ring covers every pixel, so the rings
        // leave one flat shade there: a repaint that stays inside (the playing line, a scrolled list) fills it
        // instead of rasterising six rounded rectangles the size of the canvas, which was most of the frame. The box
        // covers it, but where a small repaint's edge falls between pixels of the scaled canvas it shows through.
        if (opaqueInterior().contains(option->exposedRect)) {
            const auto *canvas = view ? qobject_cast<const QGraphicsView *>(view->parentWidget()) : nullptr;
            const QColor ground = canvas ? canvas->backgroundBrush().color() : theme::color(theme::Color::PageBg);
            p->setRenderHint(QPainter::Antialiasing, false);
            p->fillRect(option->exposedRect.adjusted(-1, -1, 1, 1), shadeOver(ground, shadow));
            return;
        }
        // rings fading outwards over CanvasShadow pixels, dropped CanvasShadowDrop pixels
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(shadow);
        const int r = theme::workspace::CanvasRadius;
        const int drop = theme::workspace::CanvasShadowDrop;
        for (int i = theme::workspace::CanvasShadow; i > 0; --i)
            p->drawRoundedRect(box().adjusted(-i, -i + drop, i, i + drop), r + i, r + i);
    }

private:
    [[nodiscard]] static QRectF box() { return QRectF(QPointF(0, 0), DesignCanvas::designSize()); }
    /// Where every ring covers every pixel and the box lies over them whatever the scale: inside its corners'
    /// radius and outline, with a pixel's room for the antialiasing.
    [[nodiscard]] static QRectF opaqueInterior()
    {
        const int edge = theme::workspace::CanvasRadius + 2;
        return box().adjusted(edge, edge, -edge, -edge);
    }
    [[nodiscard]] static QColor ringColor()
    {
        QColor shadow = theme::color(theme::Color::Scrim);
        shadow.setAlphaF(theme::workspace::CanvasShadowAlpha / theme::workspace::CanvasShadow);
        return shadow;
    }
    /// What the rings leave on the ground where all of them cover it: blended as the rings are, one over another.
    [[nodiscard]] static QColor shadeOver(const QColor &ground, const QColor &ring)
    {
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixel.fill(ground);
        QPainter p(&pixel);
        for (int i = 0; i < theme::workspace::CanvasShadow; ++i)
            p.fillRect(pixel.rect(), ring);
        p.end();
        return pixel.pixelColor(0, 0);
    }
};

} // namespace

DesktopWorkspaceScreen::DesktopWorkspaceScreen(BackendUser user, Exits exits, QWidget *parent)
    : DesktopWorkspaceScreen(std::move(user), std::move(exits), WorkspaceServices::standard(), parent)
{
}

DesktopWorkspaceScreen::DesktopWorkspaceScreen(BackendUser user, Exits exits, std::shared_ptr<WorkspaceServices> services,
                                               QWidget *parent)
    : QWidget(parent), m_user(user)
{
    m_body = new WorkspaceBody(std::move(user), std::move(exits), std::move(services));
    m_canvas = new DesignCanvas(new WorkspaceCanvasFrame(m_body), this);
    m_canvas->scene()->addItem(new CanvasShadow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvas);
}

ElidedLabel *DesktopWorkspaceScreen::nameLabel() const
{
    return m_body->sidebar()->nameLabel();
}

QAbstractButton *DesktopWorkspaceScreen::signOutButton() const
{
    return m_body->sidebar()->signOutButton();
}

QCoro::Task<> DesktopWorkspaceScreen::signOut()
{
    return m_body->signOut();
}

void DesktopWorkspaceScreen::closeWorkspace()
{
    m_body->closeWorkspace();
}

void DesktopWorkspaceScreen::paintEvent(QPaintEvent *)
{
    // page background around the canvas; the canvas paints itself
    QPainter p(this);
    p.fillRect(rect(), theme::color(theme::Color::PageBg));
}
