#include "features/workspace/presentation/DesktopWorkspaceScreen.h"

#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "theme/WorkspaceStyle.h"
#include "widgets/DesignCanvas.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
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

    void paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        // The box paints itself opaque over all of it but its rounded corners and its antialiased outline, so a
        // repaint that stays clear of that edge (the playing line, a scrolled list) shows none of the shadow, and
        // rasterising six rounded rectangles the size of the canvas for it would be most of the frame.
        if (opaqueInterior().contains(option->exposedRect))
            return;
        // rings fading outwards over CanvasShadow pixels, dropped CanvasShadowDrop pixels
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        QColor shadow = theme::color(theme::Color::Scrim);
        shadow.setAlphaF(theme::workspace::CanvasShadowAlpha / theme::workspace::CanvasShadow);
        p->setBrush(shadow);
        const int r = theme::workspace::CanvasRadius;
        const int drop = theme::workspace::CanvasShadowDrop;
        for (int i = theme::workspace::CanvasShadow; i > 0; --i)
            p->drawRoundedRect(box().adjusted(-i, -i + drop, i, i + drop), r + i, r + i);
    }

private:
    [[nodiscard]] static QRectF box() { return QRectF(QPointF(0, 0), DesignCanvas::designSize()); }
    /// Where the box covers what lies behind it whatever the scale: inside its corners' radius and outline, with a
    /// pixel's room for the antialiasing.
    [[nodiscard]] static QRectF opaqueInterior()
    {
        const int edge = theme::workspace::CanvasRadius + 2;
        return box().adjusted(edge, edge, -edge, -edge);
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
