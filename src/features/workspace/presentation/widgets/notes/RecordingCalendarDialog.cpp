/*
 * Lets the user pick a day or a range of days in a month grid and hands it back as a DayRange
 * through the overlay that shows the card. The state is the shown month and an optional start and
 * end; taps, arrows and month buttons change it and then call refresh(), which fills the same 42
 * cells, the caption, the footer and the apply button from it. A cell keeps no choice of its own:
 * clicks go to tapDay(), arrow keys to focusDay(). Apply finishes the overlay with the range,
 * while the close button dismisses it without one.
 */
#include "features/workspace/presentation/widgets/notes/RecordingCalendarDialog.h"

#include "core/Clock.h"
#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "features/workspace/presentation/widgets/recordings/CalendarArrowButton.h"
#include "features/workspace/presentation/widgets/recordings/RecordingFormat.h"
#include "features/workspace/presentation/widgets/recordings/RecordingTexts.h"
#include "features/workspace/presentation/widgets/shell/Hairline.h"
#include "theme/NotesStyle.h"
#include "widgets/AccessibleControl.h"
#include "widgets/Accessibility.h"
#include "widgets/DesktopButton.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace sn = theme::notes;

namespace {

// One day of the grid: an end point is a teal square with a white number, a day inside the range has a pale
// teal ground, a day of a neighbouring month a light grey number; a marked day has a dot under its number. A
// screen reader hears the whole date, an end point as the selected day, and how many recordings the day has.
class DayCell : public QAbstractButton, public AccessibleControl
{
public:
    using Step = std::function<void(const QDate &from, int days)>;

    // The cell knows only its own date, so it hands arrow steps to the dialog, which can find the
    // target cell or turn the month.
    DayCell(Step step, QWidget *parent) : QAbstractButton(parent), m_step(std::move(step))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(sn::DayCell);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Called for the same cell again and again, as cells are refilled when the month or the choice
    // changes. The date must therefore be read from day() when needed, not remembered.
    void setDay(const QDate &day, bool inMonth, bool endPoint, bool inRange, int recordings)
    {
        // Compared before the fields are overwritten, so that a screen reader is told only when
        // the cell's end-point state really flips.
        const bool chosenChanged = endPoint != m_endPoint;
        m_day = day;
        m_inMonth = inMonth;
        m_endPoint = endPoint;
        m_inRange = inRange;
        m_marked = recordings > 0;
        setText(QString::number(day.day()));
        setAccessibleName(recording_texts::dayName(day));
        setAccessibleDescription(m_marked ? recording_texts::recordingsOnDay(recordings) : QString());
        if (chosenChanged) {
            QAccessible::State changed;
            changed.selected = true;
            accessibility::stateChanged(this, changed);
        }
        update();
    }
    [[nodiscard]] const QDate &day() const { return m_day; }

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    void addAccessibleState(QAccessible::State &state) const override
    {
        state.selectable = true;
        state.selected = m_endPoint;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // NoteAccent square (DayRadius) at an end point, NoteAccentTint ground inside the range;
        //   number (CalendarDay: OnPrimary / Heading / OutsideMonthDay), DotGap, Dot (OnPrimary / NoteAccent)
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // End points are left out, so the corners around their rounded square show the card and
        // not the tint.
        if (m_inRange && !m_endPoint) {
            p.setBrush(theme::color(theme::Color::NoteAccentTint));
            p.drawRect(rect());
        }
        if (m_endPoint) {
            p.setBrush(theme::color(theme::Color::NoteAccent));
            p.drawRoundedRect(QRectF(rect()), sn::DayRadius, sn::DayRadius);
        }
        const int line = theme::text::CalendarDay.lineHeightPx();
        const int top = (height() - line - sn::DotGap - sn::Dot) / 2;
        p.setFont(theme::text::CalendarDay.font());
        p.setPen(theme::color(m_endPoint ? theme::Color::OnPrimary
                                         : (m_inMonth ? theme::text::CalendarDay.color : theme::Color::OutsideMonthDay)));
        p.drawText(QRect(0, top, width(), line), Qt::AlignCenter, text());
        if (m_marked) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(m_endPoint ? theme::Color::OnPrimary : theme::Color::NoteAccent));
            p.drawEllipse(QRectF(width() / 2.0 - sn::Dot / 2.0, top + line + sn::DotGap, sn::Dot, sn::Dot));
        }
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), sn::DayRadius);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (focus_ring::pressOnEnter(this, event))
            return;
        // Arrows with Shift, Ctrl or the like are not steps. The keypad flag is let through
        // because Qt sets it on arrow keys on macOS, where plain arrows would otherwise be turned
        // away.
        if (event->modifiers() & ~Qt::KeypadModifier) {
            QAbstractButton::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        // A row is a week, so up and down move seven days and keep the weekday. The step works on
        // dates, so it can lead out of the grid.
        case Qt::Key_Up: m_step(m_day, -7); break;
        case Qt::Key_Down: m_step(m_day, 7); break;
        case Qt::Key_Left: m_step(m_day, -1); break;
        case Qt::Key_Right: m_step(m_day, 1); break;
        default: QAbstractButton::keyPressEvent(event); return;
        }
        event->accept();
    }

private:
    Step m_step;
    QDate m_day;
    bool m_inMonth = true;
    bool m_endPoint = false;
    bool m_inRange = false;
    bool m_marked = false;
};

// The footer's small teal dot.
class Dot : public QWidget
{
public:
    explicit Dot(QWidget *parent) : QWidget(parent) { setFixedSize(sn::FooterDot, sn::FooterDot); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::NoteAccent));
        p.drawEllipse(QRectF(rect()));
    }
};

// The three header buttons share one size and take focus by Tab as well as by click, so the
// calendar can be used from the keyboard.
CalendarArrowButton *iconButton(Icons::Icon icon, const QString &name, QWidget *parent)
{
    auto *button = new CalendarArrowButton(icon, name, parent);
    button->setFixedSize(sn::CalendarButton, sn::CalendarButton);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

RecordingCalendarDialog::RecordingCalendarDialog(QHash<QDate, int> recordingDays, std::optional<DayRange> initial,
                                                 QWidget *parent)
    : Card(theme::style::CalendarCard, parent),
      m_recordingDays(std::move(recordingDays)),
      m_caption(new ThemedLabel(QString(), theme::text::CalendarMonth, this)),
      m_previous(iconButton(Icons::Icon::ChevronLeft, notes_texts::previousMonth(), this)),
      m_next(iconButton(Icons::Icon::ChevronRight, notes_texts::nextMonth(), this)),
      m_close(iconButton(Icons::Icon::Close, notes_texts::close(), this)),
      m_footer(new ThemedLabel(QString(), theme::text::CalendarFooter, this)),
      m_apply(new DesktopButton(theme::style::CalendarApplyButton, notes_texts::apply(), {}, this))
{
    // Both ends are set, even for a single day, so the range counts as complete and the first tap
    // starts a new one.
    if (initial) {
        m_start = initial->first;
        m_end = initial->last;
    }
    const QDate shown = m_start.value_or(Clock::instance().now().date());
    // The month is held as its first day. From the 31st, addMonths() would shorten the day to fit,
    // as 31 January becomes 28 February.
    m_month = QDate(shown.year(), shown.month(), 1);
    setFixedWidth(sn::CalendarMaxWidth);
    m_apply->setAccessibleName(notes_texts::apply());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sn::CalendarPadding, sn::CalendarPadding, sn::CalendarPadding, sn::CalendarPadding);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(sn::CalendarButtonGap);
    header->addWidget(m_caption, 1);
    header->addWidget(m_previous);
    header->addWidget(m_next);
    header->addSpacing(sn::CalendarCloseGap);
    header->addWidget(m_close);
    column->addLayout(header);
    column->addSpacing(sn::CalendarHeaderGap);

    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    for (int c = 0; c < 7; ++c) {
        auto *name = new ThemedLabel(notes_texts::weekday(c), theme::text::CalendarWeekday, this);
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, 0, c);
    }
    // Row 1 holds no widget and only makes the gap under the weekday names, which is why the days
    // start at row 2.
    grid->setRowMinimumHeight(1, sn::CalendarWeekdayGap);
    // Six weeks are enough for a month of any shape: 31 days starting in the last column need 6 +
    // 31 = 37 cells. Cell 0 lands in row 2, column 0, and cell 41 in row 7, column 6.
    for (int i = 0; i < 42; ++i) {
        auto *cell = new DayCell([this](const QDate &from, int days) { focusDay(from, days); }, this);
        grid->addWidget(cell, 2 + i / 7, i % 7);
        // The date is read at the click, since the cell may show another day by then than when it
        // was connected.
        connect(cell, &QAbstractButton::clicked, this, [this, cell]() { tapDay(cell->day()); });
        m_days.append(cell);
    }
    column->addLayout(grid);
    column->addSpacing(sn::CalendarGridGap);
    column->addWidget(new Hairline(Qt::Horizontal, theme::Color::Stroke, this));
    column->addSpacing(sn::CalendarFooterGap);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(sn::FooterDotGap);
    footer->addWidget(new Dot(this));
    footer->addWidget(m_footer, 1);
    footer->addWidget(m_apply);
    column->addLayout(footer);

    connect(m_previous, &QAbstractButton::clicked, this, [this]() { changeMonth(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this]() { changeMonth(1); });
    connect(m_close, &QAbstractButton::clicked, this, [this]() { OverlayHost::dismiss(this); });
    refresh();
}

QString RecordingCalendarDialog::monthCaption() const
{
    return m_caption->text();
}

QString RecordingCalendarDialog::footerText() const
{
    return m_footer->text();
}

QAbstractButton *RecordingCalendarDialog::dayCell(const QDate &day) const
{
    // The cast holds because the constructor puts nothing but DayCells into m_days. A day outside
    // the shown grid gives null, which focusDay() uses to tell that the month must turn.
    for (QAbstractButton *cell : m_days)
        if (static_cast<DayCell *>(cell)->day() == day)
            return cell;
    return nullptr;
}

qsizetype RecordingCalendarDialog::recordingsInRange() const
{
    if (!m_start)
        return 0;
    const DayRange range{*m_start, m_end.value_or(*m_start)};
    qsizetype count = 0;
    for (auto day = m_recordingDays.keyBegin(); day != m_recordingDays.keyEnd(); ++day)
        count += range.contains(*day) ? 1 : 0;
    return count;
}

void RecordingCalendarDialog::tapDay(const QDate &day)
{
    // With no start, or with a complete range, a tap begins anew. Tapping the 14th and then the
    // 2nd gives 2 to 14, and a tap on the 20th then leaves only the 20th as start. The same day
    // twice makes a complete one-day range. Start never comes after end.
    if (!m_start || m_end) {
        m_start = day;
        m_end.reset();
    } else if (day < *m_start) {
        m_end = m_start;
        m_start = day;
    } else {
        m_end = day;
    }
    // Must come last: day refers to the tapped cell's own date, which the refill may overwrite.
    refresh();
}

void RecordingCalendarDialog::changeMonth(int by)
{
    // The year follows by itself: one month after December 2025 is January 2026. The chosen days
    // stay, even when they are no longer in view.
    m_month = m_month.addMonths(by);
    refresh();
}

void RecordingCalendarDialog::focusDay(const QDate &from, int days)
{
    // Taken before the month turns, because from refers to the date inside the focused cell and
    // refresh() rewrites that.
    const QDate target = from.addDays(days);
    // A step onto a visible day of a neighbouring month keeps the month. Only a target outside the
    // grid turns it, and one month is enough for steps of at most seven days.
    if (!dayCell(target))
        changeMonth(target < from ? -1 : 1);
    if (QAbstractButton *cell = dayCell(target))
        cell->setFocus(Qt::OtherFocusReason);
}

void RecordingCalendarDialog::apply()
{
    // A start without an end is returned as a one-day range, with first and last the same.
    if (m_start)
        OverlayHost::finish(this, DayRange{*m_start, m_end.value_or(*m_start)});
}

// Everything shown is derived here from the month, the start and the end, so each method that
// changes one of them has to call this afterwards.
void RecordingCalendarDialog::refresh()
{
    m_caption->setText(notes_texts::monthTitle(m_month));
    setAccessibleName(m_caption->text());
    const QList<QDate> grid = RecordingFormat::gridDays(m_month);
    // Until the second tap there is no range to tint; the start alone is drawn as an end point.
    const bool bothEnds = m_start && m_end;
    for (int i = 0; i < m_days.size() && i < grid.size(); ++i) {
        const QDate &day = grid.at(i);
        const bool endPoint = (m_start && day == *m_start) || (m_end && day == *m_end);
        const bool inRange = bothEnds && DayRange{*m_start, *m_end}.contains(day);
        // Comparing the month number without the year is enough for a grid of a few weeks. value()
        // gives 0 for a day without an entry and adds nothing to the hash.
        static_cast<DayCell *>(m_days.at(i))->setDay(day, day.month() == m_month.month(), endPoint, inRange,
                                                     m_recordingDays.value(day));
    }
    m_footer->setText(m_start ? notes_texts::rangeFooter(*m_start, m_end.value_or(*m_start), recordingsInRange())
                              : notes_texts::pickDays());
    // The button gets its action only once a day is chosen, and an empty one before that.
    m_apply->setAction(m_start ? ActionButton::Action([this]() { apply(); }) : ActionButton::Action());
}

QCoro::Task<std::optional<DayRange>> showRecordingCalendarDialog(QWidget *owner, QHash<QDate, int> recordingDays,
                                                                 std::optional<DayRange> initial)
{
    // Checked before the dialog is created, because the dialog has no parent and would be left
    // without an owner on this early return.
    OverlayHost *overlay = OverlayHost::of(owner);
    if (!overlay)
        co_return std::nullopt;
    auto *dialog = new RecordingCalendarDialog(std::move(recordingDays), initial);
    co_return co_await overlay->ask<DayRange>(dialog, owner);
}
