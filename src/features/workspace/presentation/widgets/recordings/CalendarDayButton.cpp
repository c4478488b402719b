/*
 * Shows one day that its owner hands over again and again through setDay(). That call stores the
 * values, renews the texts for screen readers and asks for a repaint; paintEvent() then draws from
 * the stored values alone. Selection is a value set from outside, not the button's checked state,
 * so a click by itself does not alter it.
 */
#include "features/workspace/presentation/widgets/recordings/CalendarDayButton.h"

#include "features/workspace/presentation/widgets/recordings/RecordingTexts.h"
#include "theme/RecordingsStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"

#include <QKeyEvent>
#include <QPainter>

namespace rs = theme::recordings;

CalendarDayButton::CalendarDayButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CalendarDayButton::setDay(const QDate &day, bool inShownMonth, bool selected, int recordings)
{
    // Unchanged values cost no repaint. A new cell holds an invalid date, so its first valid day
    // gets past this check and sets the texts.
    if (day == m_day && inShownMonth == m_inMonth && selected == m_selected && recordings == m_recordings)
        return;
    // Compared before m_selected is overwritten below; afterwards the change could no longer be
    // seen.
    const bool chosenChanged = selected != m_selected;
    m_day = day;
    m_inMonth = inShownMonth;
    m_selected = selected;
    m_recordings = recordings;
    setText(QString::number(day.day()));
    setAccessibleName(recording_texts::dayName(day));
    setAccessibleDescription(recordings > 0 ? recording_texts::recordingsOnDay(recordings) : QString());
    // Sent after the new name and state are stored, so a screen reader that asks back gets the new
    // day. Only a changed selection is announced, not every new day.
    if (chosenChanged) {
        QAccessible::State changed;
        changed.selected = true;
        accessibility::stateChanged(this, changed);
    }
    update();
}

void CalendarDayButton::addAccessibleState(QAccessible::State &state) const
{
    state.selectable = true;
    state.selected = m_selected;
}

void CalendarDayButton::keyPressEvent(QKeyEvent *event)
{
    if (!focus_ring::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void CalendarDayButton::paintEvent(QPaintEvent *)
{
    // cell: Primary when selected, DayMarkedBg with recordings, else nothing; DayRadius corners
    //   number (DayNumber: OnPrimary / Heading / OutsideMonthDay), DotGap, Dot (DotOnDark / DotOnLight);
    //   the focus ring round the cell for the keyboard
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (m_selected || hasRecordings()) {
        p.setBrush(theme::color(m_selected ? theme::Color::Primary : theme::Color::DayMarkedBg));
        p.drawRoundedRect(QRectF(rect()), rs::DayRadius, rs::DayRadius);
    }
    const int line = theme::text::DayNumber.lineHeightPx();
    // Number, gap and dot are centred as one block. The dot's room is kept on days without one, so
    // the numbers of a row stay level.
    const int top = (height() - line - rs::DotGap - rs::Dot) / 2;
    p.setFont(theme::text::DayNumber.font());
    p.setPen(theme::color(m_selected ? theme::Color::OnPrimary
                                     : (m_inMonth ? theme::text::DayNumber.color : theme::Color::OutsideMonthDay)));
    p.drawText(QRect(0, top, width(), line), Qt::AlignCenter, text());
    // Comes before the early return below, so that days without recordings get their focus ring
    // too.
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), rs::DayRadius);
    if (!hasRecordings())
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(m_selected ? theme::Color::DotOnDark : theme::Color::DotOnLight));
    p.drawEllipse(QRectF(width() / 2.0 - rs::Dot / 2.0, top + line + rs::DotGap, rs::Dot, rs::Dot));
}
