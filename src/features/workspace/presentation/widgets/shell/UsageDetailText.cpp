#include "features/workspace/presentation/widgets/shell/UsageDetailText.h"

#include "features/workspace/presentation/widgets/shell/ShellTexts.h"
#include "theme/SidebarStyle.h"
#include "widgets/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

UsageDetailText::UsageDetailText(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(theme::text::MetricDetail.lineHeightPx());
}

void UsageDetailText::setText(const QString &text, bool emphasiseLast)
{
    if (text == m_text && emphasiseLast == m_emphasise)
        return;
    m_text = text;
    m_emphasise = emphasiseLast;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void UsageDetailText::setTappable(bool tappable)
{
    m_tappable = tappable;
    // A tappable line is a link: the keyboard reaches it too.
    setFocusPolicy(tappable ? Qt::TabFocus : Qt::NoFocus);
    if (tappable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

QString UsageDetailText::plainPart() const
{
    const QString sep = shell_texts::separator();
    if (!m_emphasise || !m_text.contains(sep))
        return m_text;
    return m_text.left(m_text.lastIndexOf(sep) + sep.size());
}

QString UsageDetailText::emphasisedPart() const
{
    const QString sep = shell_texts::separator();
    if (!m_emphasise || !m_text.contains(sep))
        return {};
    return m_text.mid(m_text.lastIndexOf(sep) + sep.size());
}

QSize UsageDetailText::sizeHint() const
{
    const QFontMetrics plain(theme::text::MetricDetail.font());
    const QFontMetrics bold(theme::text::MetricDetailEmphasis.font());
    return {plain.horizontalAdvance(plainPart()) + bold.horizontalAdvance(emphasisedPart()),
            theme::text::MetricDetail.lineHeightPx()};
}

QSize UsageDetailText::minimumSizeHint() const
{
    return {0, theme::text::MetricDetail.lineHeightPx()};
}

void UsageDetailText::paintEvent(QPaintEvent *)
{
    // plain part (MetricDetail) then the emphasised part (MetricDetailEmphasis), one line, elided at the right
    QPainter p(this);
    const QString plain = plainPart();
    const QString strong = emphasisedPart();
    p.setFont(theme::text::MetricDetail.font());
    p.setPen(theme::color(theme::text::MetricDetail.color));
    if (hasFocus())
        focus_ring::paint(p, rect(), theme::space::Xs);
    const QString shownPlain = p.fontMetrics().elidedText(plain, Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownPlain);
    if (strong.isEmpty() || shownPlain != plain)
        return;
    const int x = p.fontMetrics().horizontalAdvance(plain);
    p.setFont(theme::text::MetricDetailEmphasis.font());
    p.setPen(theme::color(theme::text::MetricDetailEmphasis.color));
    const QRect rest = rect().adjusted(x, 0, 0, 0);
    p.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(strong, Qt::ElideRight, rest.width()));
}

void UsageDetailText::mousePressEvent(QMouseEvent *event)
{
    // Taken, so the release comes here too: on the design canvas a release goes only to whoever took the press.
    if (m_tappable && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void UsageDetailText::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void UsageDetailText::keyPressEvent(QKeyEvent *event)
{
    if (m_tappable && focus_ring::isActivation(event)) {
        event->accept();
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UsageDetailText::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void UsageDetailText::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
