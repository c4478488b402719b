#include "features/auth/presentation/LoginTextAction.h"

#include "theme/LoginStyle.h"
#include "widgets/FocusRing.h"

#include <QKeyEvent>
#include <QPainter>

LoginTextAction::LoginTextAction(const QString &label, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    setAccessibleName(label);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(theme::text::LabelMedium.font());
    connect(this, &QAbstractButton::clicked, this, &LoginTextAction::runAction);
    setAction({});
}

void LoginTextAction::setAction(Action action)
{
    m_action = std::move(action);
    const bool enabled = bool(m_action);
    setEnabled(enabled);
    if (enabled)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void LoginTextAction::runAction()
{
    if (!m_action)
        return;
    // The action may take itself away (the screen turning busy); run a copy so it outlives that.
    const Action action = m_action;
    action();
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
    const theme::Color color = !isEnabled()                        ? theme::Color::DisabledLabel
                               : (underMouse() || hasFocus())      ? theme::Color::Heading
                                                                   : theme::text::LabelMedium.color;
    p.setPen(theme::color(color));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus())
        focus_ring::paint(p, rect(), theme::space::Xs);
}

void LoginTextAction::keyPressEvent(QKeyEvent *event)
{
    if (!focus_ring::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}
