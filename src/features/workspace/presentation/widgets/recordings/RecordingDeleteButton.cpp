/*
 * Paints a square bin button entirely by itself, in one of two colour pairs that setOnDark
 * switches as the card around it changes. Clicking and its signal come from QAbstractButton.
 */
#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"

#include "features/workspace/presentation/widgets/recordings/RecordingTexts.h"
#include "theme/RecordingsStyle.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QPainter>

namespace rs = theme::recordings;

RecordingDeleteButton::RecordingDeleteButton(QWidget *parent) : QAbstractButton(parent)
{
    setFixedSize(rs::DeleteButton, rs::DeleteButton);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(recording_texts::remove());
    // Stands until the card's setContent replaces it with a name that includes the recording's
    // title.
    setAccessibleName(recording_texts::remove());
}

void RecordingDeleteButton::setOnDark(bool onDark)
{
    if (onDark == m_onDark)
        return;
    m_onDark = onDark;
    update();
}

QSize RecordingDeleteButton::sizeHint() const
{
    return {rs::DeleteButton, rs::DeleteButton};
}

void RecordingDeleteButton::paintEvent(QPaintEvent *)
{
    // FaintWhite (on dark) or MutedFill square, DeleteRadius corners; DeleteIcon bin in SidebarText or Hint
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(m_onDark ? theme::Color::FaintWhite : theme::Color::MutedFill));
    p.drawRoundedRect(QRectF(rect()), rs::DeleteRadius, rs::DeleteRadius);
    // Sized at the origin, then centred, so either size can change alone: a 16 px icon in a 28 px
    // square would start at 6.
    QRectF icon(0, 0, rs::DeleteIcon, rs::DeleteIcon);
    icon.moveCenter(QRectF(rect()).center());
    Icons::paint(p, Icons::Icon::Bin, icon, theme::color(m_onDark ? theme::Color::SidebarText : theme::Color::Hint));
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), rs::DeleteRadius);
}

void RecordingDeleteButton::keyPressEvent(QKeyEvent *event)
{
    // Keys the helper does not take go on to the base class, which keeps Space pressing the
    // button.
    if (!focus_ring::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}
