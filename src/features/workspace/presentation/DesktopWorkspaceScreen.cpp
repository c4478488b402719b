#include "features/workspace/presentation/DesktopWorkspaceScreen.h"

#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/presentation/widgets/shell/WorkspaceSidebar.h"
#include "theme/WorkspaceStyle.h"
#include "widgets/DesignCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The design surface: a soft shadow around the white box, which holds the body and clips it to its corners.
class WorkspaceCanvasFrame : public QWidget
{
public:
    explicit WorkspaceCanvasFrame(WorkspaceBody *body)
    {
        const int m = theme::workspace::CanvasShadow;
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(m, m, m, m);
        layout->addWidget(body);
        body->setParent(this);
        m_body = body;
        setFixedSize(DesignCanvas::designSize());
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QRect box = boxRect();
        QPainterPath path;
        const int r = theme::workspace::CanvasRadius;
        path.addRoundedRect(QRectF(0, 0, box.width(), box.height()), r, r);
        m_body->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    void paintEvent(QPaintEvent *) override
    {
        // |shadow| [ white box, radius 10, 1 px stroke ] |shadow|   the shadow fades over CanvasShadow pixels
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), theme::color(theme::Color::PageBg));
        const QRectF box = boxRect();
        const int r = theme::workspace::CanvasRadius;
        QColor shadow = theme::color(theme::Color::Scrim);
        p.setPen(Qt::NoPen);
        for (int i = theme::workspace::CanvasShadow; i > 0; --i) {
            shadow.setAlphaF(theme::workspace::CanvasShadowAlpha / theme::workspace::CanvasShadow);
            p.setBrush(shadow);
            p.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), r + i, r + i);
        }
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
        p.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), r, r);
    }

private:
    [[nodiscard]] QRect boxRect() const
    {
        const int m = theme::workspace::CanvasShadow;
        return rect().adjusted(m, m, -m, -m);
    }

    WorkspaceBody *m_body;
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
