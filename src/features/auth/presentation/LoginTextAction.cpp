/*
 * Measures and draws a button that is nothing but its label: sizeHint() and paintEvent() both read
 * the text and font stored by the constructor, so the reserved size fits what is painted.
 */
#include "features/auth/presentation/LoginTextAction.h"

#include "theme/LoginStyle.h"
#include "widgets/FocusRing.h"

#include <QPainter>

LoginTextAction::LoginTextAction(const QString &label, QWidget *parent) : ActionButton(parent)
{
    setText(label);
    setAccessibleName(label);
    // Holds the widget at sizeHint(), so spare width in a layout does not become clickable.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(theme::text::LabelMedium.font());
}

QSize LoginTextAction::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()), theme::text::LabelMedium.lineHeightPx() + 2 * theme::login::LinkPaddingV};
}

void LoginTextAction::paintEvent(QPaintEvent *)
{
    // LinkPaddingV / label in LabelMedium (heading colour under the mouse, dimmed without an action) / LinkPaddingV
    QPainter p(this);
    p.setFont(font());
    // Disabled is tested first, because the mouse can still be over a disabled button and must not
    // give it the hover colour.
    const theme::Color color = !isEnabled()         ? theme::Color::DisabledLabel
        : (underMouse() || focus_ring::shows(this)) ? theme::Color::Heading
                                                    : theme::text::LabelMedium.color;
    p.setPen(theme::color(color));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), theme::space::Xs);
}
