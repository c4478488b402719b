/*
 * Measures, lays out and paints a push button from a ButtonStyle that is held by reference and so
 * must outlive it. layoutContent() works out the elided label and centres it with the mark from
 * the current size; shownLabel(), placeMark() and the usual label painting take their values from
 * there. A new label or size moves the mark again, while a change of the busy look only repaints.
 */
#include "widgets/DesktopButtonBase.h"

#include "theme/WidgetStyle.h"
#include "widgets/FocusRing.h"

#include <QPainter>

#include <cmath>

DesktopButtonBase::DesktopButtonBase(const theme::ButtonStyle &style, const QString &label, Action action,
                                     QWidget *mark, QWidget *parent)
    : ActionButton(parent), m_st(style), m_mark(mark)
{
    // A style without a height stays unfixed here: the Fixed vertical policy below then has a
    // layout use hintHeight().
    if (m_st.height > 0)
        setFixedHeight(m_st.height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_mark) {
        // setParent() hides a widget, so show() has to follow it. Mouse transparency lets a press
        // on the mark reach the button.
        m_mark->setParent(this);
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->show();
    }
    setLabel(label);
    setAction(std::move(action));
}

DesktopButtonBase::~DesktopButtonBase() = default;

void DesktopButtonBase::setLabel(const QString &label)
{
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    // Mark and label are centred as a pair, so a label of another width shifts the mark even when
    // the button keeps its size.
    placeMark();
    update();
}

void DesktopButtonBase::setBusyLook(bool busy)
{
    if (m_busyLook == busy)
        return;
    m_busyLook = busy;
    update();
}

int DesktopButtonBase::hintHeight() const
{
    if (m_st.height > 0)
        return m_st.height;
    const QFontMetrics fm(m_st.text.font());
    // A 20 px line with a paddingV of 8 gives 20 + 16 = 36.
    return (m_st.nativeLabel ? fm.size(Qt::TextSingleLine, m_label).height() : fm.height()) + 2 * m_st.paddingV;
}

QSize DesktopButtonBase::sizeHint() const
{
    // The label's width rounded up: the rounded-to-nearest width can be a fraction short, and the label drawn at
    // the hinted width then loses its last character to an ellipsis.
    const QFontMetricsF fm(m_st.text.font());
    if (m_st.nativeLabel && !m_mark)
        return {2 * m_st.paddingH + int(std::ceil(fm.size(Qt::TextSingleLine, m_label).width())), hintHeight()};
    const int markWidth = m_mark ? m_mark->width() + m_st.markGap : 0;
    // For example, paddingH 16, a 20 px mark, markGap 8 and a label 61.3 px wide give 32 + 28 + 62
    // = 122.
    return {2 * m_st.paddingH + markWidth + int(std::ceil(fm.horizontalAdvance(m_label))), hintHeight()};
}

QString DesktopButtonBase::shownLabel() const
{
    return layoutContent().text;
}

// Leaves the label out, so a layout may squeeze the button below its label's width; the label is
// then elided.
QSize DesktopButtonBase::minimumSizeHint() const
{
    return {2 * m_st.paddingH + (m_mark ? m_mark->width() : 0), hintHeight()};
}

DesktopButtonBase::Content DesktopButtonBase::layoutContent() const
{
    const QFontMetrics fm(m_st.text.font());
    const QSize markSize = m_mark ? m_mark->size() : QSize();
    const int gap = m_mark ? m_st.markGap : 0;
    const int room = std::max(0, width() - 2 * m_st.paddingH - markSize.width() - gap);
    Content c;
    c.text = fm.elidedText(m_label, Qt::ElideRight, room);
    // Measured after eliding, so the pair is centred by what is really drawn. At width 200 with
    // paddingH 16, a 20 px mark and gap 8, the room is 140; a 60 px label then puts the mark at
    // (200 - 88) / 2 = 56 and the label at 84.
    const int textWidth = fm.horizontalAdvance(c.text);
    const int left = (width() - (markSize.width() + gap + textWidth)) / 2;
    c.mark = QRect(QPoint(left, (height() - markSize.height()) / 2), markSize);
    c.label = QRect(left + markSize.width() + gap, 0, textWidth, height());
    return c;
}

void DesktopButtonBase::placeMark()
{
    if (m_mark)
        m_mark->move(layoutContent().mark.topLeft());
}

void DesktopButtonBase::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeMark();
}

void DesktopButtonBase::paintEvent(QPaintEvent *)
{
    // ╭ radius ─────────────────────────────────────────────╮
    // │ paddingH   [mark] markGap label (centred)   paddingH │ height (or the label's line and paddingV);
    // ╰──────────────────────────────────────────────────────╯ fill, borderWidth outline or the label alone,
    //                                                          hover / pressed overlay, disabled colours
    //                                                          focusRing::Width FocusRing line with the focus
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The busy look counts as enabled for the fill only; the overlay below asks isEnabled()
    // itself.
    const bool enabled = isEnabled() || m_busyLook;
    // A pen straddles its path: inset by half its width, a 2 px outline covers pixels 0 to 2
    // instead of being cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(m_st.borderWidth / 2.0, m_st.borderWidth / 2.0,
                                               -m_st.borderWidth / 2.0, -m_st.borderWidth / 2.0);
    using Shape = theme::ButtonStyle::Shape;
    if (m_st.shape == Shape::Filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(enabled ? m_st.fill : m_st.disabledFill));
        p.drawRoundedRect(box, m_st.radius, m_st.radius);
    } else if (m_st.shape == Shape::Outline) {
        p.setPen(QPen(theme::color(m_st.border), m_st.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, m_st.radius, m_st.radius);
    }
    // A style without a pressed colour keeps its hover colour while down. isDown() counts beside
    // underMouse() because Space can press the button with the mouse elsewhere.
    const std::optional<theme::Color> overlay = isDown() && m_st.pressed ? m_st.pressed : m_st.hover;
    if (isEnabled() && overlay && (isDown() || underMouse())) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(*overlay));
        p.drawRoundedRect(box, m_st.radius, m_st.radius);
    }
    // The ring is the keyboard's (a click gives the focus without it), so it always means "Enter or Space
    // presses this one".
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), m_st.radius);
    if (m_busyLook)
        return;
    const Content c = layoutContent();
    p.setFont(m_st.text.font());
    const theme::Color label = !enabled                               ? m_st.disabledLabel
                               : m_st.hoverLabel && underMouse() ? *m_st.hoverLabel
                                                                 : m_st.label;
    p.setPen(theme::color(label));
    if (m_st.nativeLabel && !m_mark) {
        const QRect inside = rect().adjusted(m_st.paddingH, m_st.paddingV, -m_st.paddingH, -m_st.paddingV);
        p.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine,
                   QFontMetrics(m_st.text.font()).elidedText(m_label, Qt::ElideRight, inside.width()));
        return;
    }
    // The rect is only as wide as the text's advance, so a glyph reaching past it would be cut
    // without TextDontClip.
    p.drawText(c.label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, c.text);
}
