#include "widgets/ContentScrollArea.h"

#include "theme/Tokens.h"
#include "widgets/ThinScrollBar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QVariant>

namespace {

constexpr char kShownWithFocus[] = "velmoraShownWithFocus";

// Brings a control that takes the keyboard focus into view in every kit scroll area it sits in. A scroll area
// does that by itself only for a Tab it handles; inside a dialog the overlay host moves the focus, and a dialog's
// first control, a step change or a section switch set it directly. A click needs none: what was clicked shows.
class FocusFollower : public QObject
{
public:
    explicit FocusFollower(QObject *parent) : QObject(parent) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() && followsReason(event))
            reveal(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    static bool followsReason(const QEvent *event)
    {
        switch (static_cast<const QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason: return true;
        default: return false; // a click, the window coming back, a popup closing: the view stays where it is
        }
    }

    static void reveal(QWidget *focused)
    {
        const auto chosen = focused->property(kShownWithFocus).value<QPointer<QWidget>>();
        QWidget *shown = chosen && chosen->isAncestorOf(focused) ? chosen.data() : focused;
        // The nearest area first, so an outer one scrolls to where the inner one put the control.
        for (QWidget *w = shown->parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<ContentScrollArea *>(w);
                area && area->widget() && area->widget()->isAncestorOf(shown))
                area->ensureWidgetVisible(shown, 0, theme::space::L);
    }
};

void followTheFocus()
{
    static QPointer<FocusFollower> follower;
    if (!follower && qApp) {
        follower = new FocusFollower(qApp);
        qApp->installEventFilter(follower);
    }
}

} // namespace

ContentScrollArea::ContentScrollArea(Bar bar, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No Tab stop of its own, where no ring could show: the controls inside are, and it follows them.
    setFocusPolicy(Qt::NoFocus);
    if (bar != Bar::Platform)
        setVerticalScrollBar(new ThinScrollBar(
            Qt::Vertical, bar == Bar::ThinOnDark ? ThinScrollBar::Ground::Dark : ThinScrollBar::Ground::Light));
    viewport()->setAutoFillBackground(false);
    followTheFocus();
}

void ContentScrollArea::showWithFocus(QWidget *control, QWidget *shown)
{
    control->setProperty(kShownWithFocus, QVariant::fromValue(QPointer<QWidget>(shown)));
}

void ContentScrollArea::setContent(QWidget *content)
{
    setWidget(content);
    content->setAutoFillBackground(false);
}
