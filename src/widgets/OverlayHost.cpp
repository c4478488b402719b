#include "widgets/OverlayHost.h"

#include "theme/Tokens.h"
#include "widgets/WidgetTree.h"

#include <QCoroSignal>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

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
        setGeometry(host->rect());
        content->show();
        layoutContent();
        show();
        raise();
        content->setFocus();
    }

    void close(const QVariant &result)
    {
        if (m_closed)
            return;
        m_closed = true;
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
        QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
        hint = hint.boundedTo(size() - QSize(2 * theme::space::Xl, 2 * theme::space::Xl));
        if (m_content->hasHeightForWidth())
            hint.setHeight(std::min(m_content->heightForWidth(hint.width()), height() - 2 * theme::space::Xl));
        m_content->setGeometry(QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // the whole window dimmed with the scrim colour; the dialog draws itself on top
        QPainter p(this);
        p.fillRect(rect(), theme::color(theme::Color::Scrim));
    }
    void resizeEvent(QResizeEvent *) override { layoutContent(); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_content && m_content->geometry().contains(event->position().toPoint()))
            return;
        if (m_options.closeOnBarrier)
            close(QVariant());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && m_options.closeOnEscape)
            close(QVariant());
        else
            QWidget::keyPressEvent(event);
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
    auto *layer = new OverlayLayer(this, content, owner, options, std::move(answer));
    m_layers.push_back(layer);
    return layer;
}

QCoro::Task<QVariant> OverlayHost::run(QWidget *content, QWidget *owner, Options options)
{
    const auto answer = std::make_shared<OverlayAnswer>();
    addLayer(content, owner, options, answer);
    if (!answer->done)
        co_await qCoro(answer.get(), &OverlayAnswer::answered);
    co_return answer->result;
}

void OverlayHost::open(QWidget *content, QWidget *owner, Options options)
{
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
               return layer->content() == content && !layer->isClosed();
           });
}

QWidget *OverlayHost::topDialog() const
{
    return m_layers.empty() ? nullptr : m_layers.back()->content();
}

void OverlayHost::removeLayer(OverlayLayer *layer)
{
    std::erase(m_layers, layer);
    if (m_layers.empty())
        hide();
}

void OverlayHost::fitToPage()
{
    if (!m_page)
        return;
    setGeometry(m_page->rect());
    for (OverlayLayer *layer : m_layers)
        layer->setGeometry(rect());
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        fitToPage();
    if (watched == m_page && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QWidget::eventFilter(watched, event);
}

#include "OverlayHost.moc"
