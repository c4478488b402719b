#include "widgets/RevealBox.h"

#include "core/Clock.h"
#include "theme/WidgetStyle.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

RevealBox::RevealBox(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    content->setParent(this);
    content->hide();
    // The content's own layout changes (a longer error) change the room it needs.
    content->installEventFilter(this);
}

RevealBox::~RevealBox() = default;

void RevealBox::setRevealed(bool revealed)
{
    if (revealed == m_revealed)
        return;
    m_revealed = revealed;
    m_timer.reset();
    if (!revealed) {
        m_progress = 0.0;
        m_content->hide();
        updateGeometry();
        return;
    }
    m_content->show();
    placeContent();
    // The first step at once, so the content is there from the first frame on and only its room grows.
    m_progress = 0.0;
    step();
    if (m_progress < 1.0)
        m_timer = Clock::instance().startTimer(theme::reveal::Step, true, this, [this]() { step(); });
}

void RevealBox::step()
{
    m_progress = std::min(1.0, m_progress + double(theme::reveal::Step.count()) / theme::reveal::Duration.count());
    if (m_progress >= 1.0)
        m_timer.reset();
    updateGeometry();
}

int RevealBox::contentHeight(int width) const
{
    if (m_content->hasHeightForWidth())
        return m_content->heightForWidth(width);
    return m_content->sizeHint().height();
}

int RevealBox::heightForWidth(int width) const
{
    if (!m_revealed)
        return 0;
    // Eased out: quick at first, settling at the end.
    const double eased = 1.0 - std::pow(1.0 - m_progress, 3.0);
    return int(std::lround(eased * contentHeight(width)));
}

QSize RevealBox::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : m_content->sizeHint().width();
    return {m_content->sizeHint().width(), heightForWidth(width)};
}

QSize RevealBox::minimumSizeHint() const
{
    return {0, heightForWidth(width())};
}

void RevealBox::placeContent()
{
    // Full height from the top; the box clips what has not grown into view yet.
    m_content->setGeometry(0, 0, width(), contentHeight(width()));
}

void RevealBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

bool RevealBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest && m_revealed) {
        placeContent();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}
