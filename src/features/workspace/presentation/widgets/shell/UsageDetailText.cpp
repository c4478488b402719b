/*
 * Draws one line of text in up to two styles. setText() stores the whole line and the wish for
 * emphasis; plainPart() and emphasisedPart() split it on demand, and both the size hint and the
 * painting use that same split. The two parts joined always give the full text back.
 */
#include "features/workspace/presentation/widgets/shell/UsageDetailText.h"

#include "features/workspace/presentation/widgets/shell/ShellTexts.h"
#include "theme/SidebarStyle.h"
#include "widgets/FocusRing.h"

#include <QPainter>

UsageDetailText::UsageDetailText(QWidget *parent) : TappableWidget(false, parent)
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
    // The accessible name is the whole line, so a screen reader is not affected by the split or by
    // eliding.
    setAccessibleName(text);
    // The size hint depends on the text and its split, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString UsageDetailText::plainPart() const
{
    const QString sep = shell_texts::separator();
    if (!m_emphasise || !m_text.contains(sep))
        return m_text;
    // Cuts after the last separator and keeps it here: "A · B · C" gives "A · B · " plain and "C"
    // emphasised.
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
    // Each part is measured in its own font, since the two styles can differ in width.
    const QFontMetrics plain(theme::text::MetricDetail.font());
    const QFontMetrics bold(theme::text::MetricDetailEmphasis.font());
    return {plain.horizontalAdvance(plainPart()) + bold.horizontalAdvance(emphasisedPart()),
            theme::text::MetricDetail.lineHeightPx()};
}

QSize UsageDetailText::minimumSizeHint() const
{
    // A width of 0 lets a narrow sidebar squeeze the line, which is then elided rather than
    // widening its parent.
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
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), theme::space::Xs);
    const QString shownPlain = p.fontMetrics().elidedText(plain, Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownPlain);
    // Once the plain part has been cut there is no room after it, so the emphasised part is left
    // out altogether.
    if (strong.isEmpty() || shownPlain != plain)
        return;
    // Measured while the plain font is still set; after the next line the offset would be that of
    // the other font.
    const int x = p.fontMetrics().horizontalAdvance(plain);
    p.setFont(theme::text::MetricDetailEmphasis.font());
    p.setPen(theme::color(theme::text::MetricDetailEmphasis.color));
    const QRect rest = rect().adjusted(x, 0, 0, 0);
    p.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(strong, Qt::ElideRight, rest.width()));
}
