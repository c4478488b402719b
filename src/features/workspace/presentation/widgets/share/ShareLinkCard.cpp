#include "features/workspace/presentation/widgets/share/ShareLinkCard.h"

#include "theme/ShareStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"

#include <QPainter>

namespace ss = theme::share;
namespace rs = theme::recordings;

ShareLinkCard::ShareLinkCard(QWidget *parent) : TappableWidget(true, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShareLinkCard::setContent(const QString &linkId, const QString &title, const QString &line)
{
    if (linkId == m_id && title == m_title && line == m_line)
        return;
    m_id = linkId;
    m_title = title;
    m_line = line;
    setAccessibleName(title);
    setAccessibleDescription(line);
    update();
}

void ShareLinkCard::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    QAccessible::State changed;
    changed.selected = true;
    accessibility::stateChanged(this, changed);
    update();
}

void ShareLinkCard::addAccessibleState(QAccessible::State &state) const
{
    state.selectable = true;
    state.selected = m_shown;
}

QSize ShareLinkCard::sizeHint() const
{
    return {rs::ColumnWidth, ss::CardHeight};
}

QSize ShareLinkCard::minimumSizeHint() const
{
    return {0, ss::CardHeight};
}

void ShareLinkCard::paintEvent(QPaintEvent *)
{
    // |CardPaddingH| title (CardTitle, one line, elided)              |CardPaddingH|
    //                kind · scope · status (CardSubtitle, elided)      CardLineGap between, the pair centred
    // a white card in a 1 px Stroke line, or a Primary card with OnPrimary / SubtitleOnDark texts when shown
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_shown ? QPen(Qt::NoPen) : QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(m_shown ? theme::Color::Primary : theme::Color::SurfaceBg));
    p.drawRoundedRect(box, rs::CardRadius, rs::CardRadius);

    const QFont titleFont = theme::text::CardTitle.font();
    const QFont lineFont = theme::text::CardSubtitle.font();
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics lineMetrics(lineFont);
    const int textWidth = std::max(1, width() - 2 * ss::CardPaddingH);
    const int block = titleMetrics.height() + ss::CardLineGap + lineMetrics.height();
    const int top = (height() - block) / 2;
    p.setFont(titleFont);
    p.setPen(theme::color(m_shown ? theme::Color::OnPrimary : theme::text::CardTitle.color));
    p.drawText(QRect(ss::CardPaddingH, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    p.setFont(lineFont);
    p.setPen(theme::color(m_shown ? theme::Color::SubtitleOnDark : theme::text::CardSubtitle.color));
    p.drawText(QRect(ss::CardPaddingH, top + titleMetrics.height() + ss::CardLineGap, textWidth, lineMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, lineMetrics.elidedText(m_line, Qt::ElideRight, textWidth));
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), rs::CardRadius);
}
