#include "widgets/OverlayHost.h"

#include "theme/Tokens.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"
#include "widgets/Retirement.h"
#include "widgets/WidgetTree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroSignal>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <memory>

// A dialog's answer, held by whoever awaits it. It outlives the dialog's layer on purpose: the layer is deleted
// once closed, and a resumption queued on an object that is deleted first would never arrive.
class OverlayAnswer : public QObject
{
    Q_OBJECT
public:
    QVariant result;
    bool done = false;
    void answer(const QVariant &value)
    {
        result = value;
        done = true;
        Q_EMIT answered();
    }
Q_SIGNALS:
    void answered();
};

namespace {

bool isInside(const QWidget *w, const QWidget *ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// A control that Tab reaches: shown, enabled, taking focus by Tab, and not a widget that only hands its focus on.
bool takesTabFocus(const QWidget *w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

bool isTypingField(const QWidget *w)
{
    const auto *edit = qobject_cast<const QLineEdit *>(w);
    return edit && !edit->isReadOnly();
}

} // namespace

// One dialog and the barrier behind it.
class OverlayLayer : public QWidget
{
    Q_OBJECT
public:
    OverlayLayer(OverlayHost *host, QWidget *content, QWidget *owner, OverlayHost::Options options,
                 std::shared_ptr<OverlayAnswer> answer)
        : QWidget(host), m_host(host), m_content(content), m_options(options), m_answer(std::move(answer))
    {
        setAttribute(Qt::WA_NoSystemBackground);
        // Not a click-focus target: a click on a dialog's blank part or on a button that takes no focus leaves the
        // keyboard focus in the field that had it, as in a native dialog.
        setFocusPolicy(Qt::TabFocus);
        content->setParent(this);
        content->setProperty("overlayLayer", QVariant::fromValue<QObject *>(this));
        if (owner)
            connect(owner, &QObject::destroyed, this, [this]() { close(QVariant()); });
        // Where the focus goes back to when this dialog closes: the form behind it, or the dialog under it.
        m_returnFocus = QApplication::focusWidget();
        m_returnInner = widget_tree::embeddedFocus(m_returnFocus);
        setGeometry(host->rect());
        content->show();
        layoutContent();
        show();
        raise();
        // Read as a dialog before the focus comes in: a screen reader announces the dialog it finds round the
        // control the focus reaches.
        accessibility::dialogOpened(content);
        QWidget *start = startTarget();
        start->setFocus(Qt::OtherFocusReason);
        // Whichever way it opened, the user sees what Enter would press (on a design canvas too, where the
        // window's focus widget is the canvas's view).
        if (start != this && start->hasFocus() && !isTypingField(start))
            focus_ring::reveal(start);
    }

    /// The controls Tab goes round, in the window's focus order.
    [[nodiscard]] QList<QWidget *> tabChain() const
    {
        QList<QWidget *> chain;
        if (!m_content)
            return chain;
        for (QWidget *w = m_content->nextInFocusChain(); w && w != m_content; w = w->nextInFocusChain()) {
            if (isInside(w, m_content) && takesTabFocus(w) && !chain.contains(w))
                chain << w;
            if (chain.size() > 500)
                break;
        }
        return chain;
    }

    /// The first field, else the content's default control, else its first control; the layer itself when the
    /// dialog has nothing to focus (keys then still stay in the dialog).
    [[nodiscard]] QWidget *startTarget() const
    {
        const QList<QWidget *> chain = tabChain();
        for (QWidget *w : chain)
            if (isTypingField(w))
                return w;
        if (m_content) {
            const auto target = m_content->property("overlayDefaultFocus").value<QPointer<QWidget>>();
            if (target && takesTabFocus(target) && isInside(target, m_content))
                return target;
        }
        if (!chain.isEmpty())
            return chain.constFirst();
        return const_cast<OverlayLayer *>(this);
    }

    void focusStart() { startTarget()->setFocus(Qt::OtherFocusReason); }

    /// Tab (forward) or Shift+Tab inside the dialog, round from the last control to the first.
    void moveFocus(bool forward)
    {
        const QList<QWidget *> chain = tabChain();
        if (chain.isEmpty()) {
            setFocus(Qt::TabFocusReason);
            return;
        }
        const qsizetype at = chain.indexOf(QApplication::focusWidget());
        qsizetype next = 0;
        if (at < 0)
            next = forward ? 0 : chain.size() - 1;
        else
            next = (at + (forward ? 1 : chain.size() - 1)) % chain.size();
        chain.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }

    /// The focus went to `now`, outside this dialog, or nowhere.
    void takeFocusBack(QWidget *old)
    {
        // The last control that had the focus here, unless it is the one that went (hidden by a step change).
        if (m_lastFocus && m_lastFocus != old && takesTabFocus(m_lastFocus) && isInside(m_lastFocus, m_content)) {
            m_lastFocus->setFocus(Qt::OtherFocusReason);
            return;
        }
        focusStart();
    }

    /// The focused control was hidden or disabled: once the change that did it has settled (a step shows its
    /// page after hiding the last one), the focus goes to the start of what the dialog now shows.
    void refocusSoon()
    {
        QPointer<OverlayLayer> self = this;
        QTimer::singleShot(0, this, [self]() {
            if (!self || self->m_closed || !self->m_host || self->m_host->topLayer() != self)
                return;
            QWidget *focused = QApplication::focusWidget();
            if (focused && focused != self.data() && isInside(focused, self->m_content) && isTypingField(focused))
                return;  // something already chose a field (the dialog itself)
            self->focusStart();
        });
    }

    void noteFocus(QWidget *now)
    {
        if (now && now != this && isInside(now, m_content))
            m_lastFocus = now;
    }

    [[nodiscard]] QWidget *returnFocus() const { return m_returnFocus; }
    /// Gives the focus back to where it was before this dialog opened, down to the field on a design canvas.
    void restoreFocus() const
    {
        if (!m_returnFocus || !m_returnFocus->isVisible() || !m_returnFocus->isEnabled())
            return;
        m_returnFocus->setFocus(Qt::OtherFocusReason);
        if (m_returnInner && m_returnInner->isVisible() && m_returnInner->isEnabled())
            m_returnInner->setFocus(Qt::OtherFocusReason);
    }
    [[nodiscard]] bool closesOnEscape() const { return m_options.closeOnEscape; }

    void close(const QVariant &result)
    {
        if (m_closed)
            return;
        m_closed = true;
        if (m_content)
            accessibility::dialogClosed(m_content);
        hide();
        if (m_host)
            m_host->removeLayer(this);
        deleteLater();
        if (m_host)
            Q_EMIT m_host->closed(m_content);
        // Last: whoever awaits the dialog resumes from here and may open the next one.
        if (m_answer)
            m_answer->answer(result);
    }

    [[nodiscard]] bool isClosed() const { return m_closed; }
    [[nodiscard]] QWidget *content() const { return m_content; }

    void layoutContent()
    {
        if (!m_content)
            return;
        if (m_options.fill) {
            m_content->setGeometry(rect().marginsRemoved(*m_options.fill));
            return;
        }
        if (m_options.placement) {
            m_content->setGeometry(*m_options.placement);
            return;
        }
        QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
        // A content of fixed size (the legal book) may hint smaller than it is; centring that hint put its corner near
        // the window's middle and the rest off screen.
        hint = hint.expandedTo(m_content->minimumSize()).boundedTo(m_content->maximumSize());
        hint = hint.boundedTo(size() - QSize(2 * theme::space::Xl, 2 * theme::space::Xl));
        if (m_content->hasHeightForWidth())
            hint.setHeight(std::min(m_content->heightForWidth(hint.width()), height() - 2 * theme::space::Xl));
        m_content->setGeometry(QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // the whole window dimmed with the scrim colour or the dialog's own shade (nothing for a popup); the dialog
        // draws itself on top
        if (!m_options.dimmed)
            return;
        QPainter p(this);
        p.fillRect(rect(), theme::color(m_options.shade.value_or(theme::Color::Scrim)));
    }
    void resizeEvent(QResizeEvent *) override { layoutContent(); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_content && m_content->geometry().contains(event->position().toPoint()))
            return;
        if (m_options.closeOnBarrier)
            close(QVariant());
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::LayoutRequest)
            layoutContent();
        return QWidget::event(e);
    }

private:
    QPointer<OverlayHost> m_host;
    QPointer<QWidget> m_content;
    OverlayHost::Options m_options;
    bool m_closed = false;
    std::shared_ptr<OverlayAnswer> m_answer;
    QPointer<QWidget> m_returnFocus;
    QPointer<QWidget> m_returnInner;
    QPointer<QWidget> m_lastFocus;
};

OverlayHost::OverlayHost(QWidget *page) : QWidget(page), m_page(page)
{
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    page->installEventFilter(this);
    fitToPage();
}

OverlayHost::~OverlayHost()
{
    for (OverlayLayer *layer : std::vector<OverlayLayer *>(m_layers))
        if (layer)
            layer->close(QVariant());
}

OverlayHost *OverlayHost::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = widget_tree::outward(w)) {
        if (auto *host = w->findChild<OverlayHost *>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

OverlayLayer *OverlayHost::addLayer(QWidget *content, QWidget *owner, Options options,
                                    std::shared_ptr<OverlayAnswer> answer)
{
    fitToPage();
    QWidget::show();
    raise();
    if (m_layers.empty()) {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &OverlayHost::keepFocusInside, Qt::UniqueConnection);
    }
    // In the list before it is built, so the focus it takes while being built counts as inside.
    const size_t slot = m_layers.size();
    m_layers.push_back(nullptr);
    auto *layer = new OverlayLayer(this, content, owner, options, std::move(answer));
    if (slot < m_layers.size() && !m_layers[slot]) {
        if (layer->isClosed())
            m_layers.erase(m_layers.begin() + std::ptrdiff_t(slot));
        else
            m_layers[slot] = layer;
    }
    return layer;
}

QCoro::Task<QVariant> OverlayHost::run(QWidget *content, QWidget *owner, Options options)
{
    if (owner && retirement::isGone(owner)) {
        // A panel on its way out (its section switched away) asks nothing of the user any more.
        content->deleteLater();
        co_return QVariant();
    }
    const auto answer = std::make_shared<OverlayAnswer>();
    addLayer(content, owner, options, answer);
    if (!answer->done)
        co_await qCoro(answer.get(), &OverlayAnswer::answered);
    co_return answer->result;
}

void OverlayHost::open(QWidget *content, QWidget *owner, Options options)
{
    if (owner && retirement::isGone(owner)) {
        content->deleteLater();
        return;
    }
    addLayer(content, owner, options, nullptr);
}

void OverlayHost::close(QWidget *contentOrChild, const QVariant &answer)
{
    for (QWidget *w = contentOrChild; w; w = w->parentWidget()) {
        if (auto *layer = qobject_cast<OverlayLayer *>(w)) {
            layer->close(answer);
            return;
        }
    }
}

bool OverlayHost::isOpen(const QWidget *content) const
{
    return content && std::any_of(m_layers.begin(), m_layers.end(), [content](const OverlayLayer *layer) {
               return layer && layer->content() == content && !layer->isClosed();
           });
}

QWidget *OverlayHost::topDialog() const
{
    OverlayLayer *top = topLayer();
    return top ? top->content() : nullptr;
}

void OverlayHost::setDefaultFocus(QWidget *content, QWidget *target)
{
    content->setProperty("overlayDefaultFocus", QVariant::fromValue(QPointer<QWidget>(target)));
}

OverlayLayer *OverlayHost::topLayer() const
{
    // A layer that is closing is on its way out: the one under it is the dialog the keys belong to.
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if (*it && !(*it)->isClosed())
            return *it;
    return nullptr;
}

void OverlayHost::removeLayer(OverlayLayer *layer)
{
    const bool wasTop = !m_layers.empty() && m_layers.back() == layer;
    std::erase(m_layers, layer);
    QPointer<QWidget> back = layer->returnFocus();
    QPointer<OverlayLayer> closing = layer;
    if (m_layers.empty()) {
        qApp->removeEventFilter(this);
        disconnect(qApp, &QApplication::focusChanged, this, &OverlayHost::keepFocusInside);
        hide();
    }
    if (!wasTop)
        return;
    m_refocusing = true;
    if (OverlayLayer *under = topLayer()) {
        if (under && back && isInside(back, under->content()) && takesTabFocus(back))
            back->setFocus(Qt::OtherFocusReason);
        else if (under)
            under->takeFocusBack(nullptr);
    } else if (closing) {
        closing->restoreFocus();
    }
    m_refocusing = false;
}

bool OverlayHost::handlesKeysOf(QObject *receiver) const
{
    // Only keys meant for a widget of this window, while this host shows a dialog on screen.
    auto *widget = qobject_cast<QWidget *>(receiver);
    return widget && topLayer() && isVisible() && widget->window() == window();
}

void OverlayHost::keepFocusInside(QWidget *old, QWidget *now)
{
    OverlayLayer *top = topLayer();
    // A layer being built (its slot still empty) takes the focus for itself; not the one under it to pull back.
    const bool building = !m_layers.empty() && !m_layers.back();
    if (m_refocusing || building || !top || !isVisible())
        return;
    if (now && isInside(now, top)) {
        top->noteFocus(now);
        if (old && isInside(old, top) && (!old->isVisible() || !old->isEnabled()))
            top->refocusSoon();
        return;
    }
    if (now && now->window() != window())
        return;  // another window (a tooltip, a file dialog): not ours to judge
    if (!now && QApplication::activeWindow() != window())
        return;  // the window went to the background; the focus comes back with it
    m_refocusing = true;
    top->takeFocusBack(old);
    m_refocusing = false;
    if (old && isInside(old, top) && (!old->isVisible() || !old->isEnabled()))
        top->refocusSoon();
}

void OverlayHost::fitToPage()
{
    if (!m_page)
        return;
    setGeometry(m_page->rect());
    for (OverlayLayer *layer : m_layers)
        if (layer)
            layer->setGeometry(rect());
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != m_page && handlesKeysOf(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A Tab or Escape taken here never reaches the app's other watchers: the ring is told here.
        focus_ring::keyTaken();
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            topLayer()->moveFocus(forward);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Never on to the form behind the barrier, whether this dialog may be dismissed or not. A dialog that
            // decides on Escape itself (it may refuse while its work runs) gets the key inside its own widgets.
            if (topLayer()->closesOnEscape()) {
                topLayer()->close(QVariant());
                return true;
            }
            auto *target = qobject_cast<QWidget *>(watched);
            return !(target && isInside(target, topLayer()->content()));
        }
    }
    if (watched == m_page && event->type() == QEvent::Resize)
        fitToPage();
    if (watched == m_page && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QWidget::eventFilter(watched, event);
}

#include "OverlayHost.moc"
