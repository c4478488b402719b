/*
 * Paints one recording as a tickable card and keeps the strings it paints. setRecording() turns
 * the recording into an id, a title and a meta line, and setTicked() sets the box; both repaint
 * only when something differs. The card does not tick itself on a tap: its owner hears of the tap
 * and calls setTicked(). sizeHint() and paintEvent() build on the same measures, so a change to
 * one needs the other.
 */
#include "features/workspace/presentation/widgets/notes/EligibleRecordingCard.h"

#include "core/DisplayText.h"
#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "theme/NotesStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QFontMetrics>
#include <QPainter>

namespace sn = theme::notes;

EligibleRecordingCard::EligibleRecordingCard(QWidget *parent) : TappableWidget(true, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString EligibleRecordingCard::metaLine(const DesktopCloudRecording &recording)
{
    QString line = notes_texts::shortDate(recording.recordedAt()) + QStringLiteral(" · ");
    // A count below 1 reads as no transcript. With 2 transcripts, no summary and a mind map, the
    // date is followed by transcript() and then mindmapMark().
    line += recording.transcriptCount() < 1 ? notes_texts::ai() : notes_texts::transcript();
    if (recording.summaryCount() >= 1)
        line += notes_texts::summaryMark();
    if (recording.hasMindmap())
        line += notes_texts::mindmapMark();
    return line;
}

void EligibleRecordingCard::setRecording(const DesktopCloudRecording &recording)
{
    const QString title = DisplayText::forCard(recording.displayTitle());
    const QString meta = metaLine(recording);
    // Compares what is shown, so a change in the recording that alters neither text causes no
    // repaint. The id counts too, since two recordings can look alike and recordingId() must still
    // follow. The tick is left as it was: whoever reuses a card for another recording has to set
    // it.
    if (recording.id() == m_id && title == m_title && meta == m_meta)
        return;
    m_id = recording.id();
    m_title = title;
    m_meta = meta;
    setAccessibleName(m_title);
    setAccessibleDescription(m_meta);
    update();
}

void EligibleRecordingCard::setTicked(bool ticked)
{
    if (ticked == m_ticked)
        return;
    // Set before the notice goes out, because a screen reader may ask for the state at once and
    // gets it from m_ticked.
    m_ticked = ticked;
    QAccessible::State changed;
    // This marks which flag changed, not its new value, so it is true for an untick as well.
    changed.checked = true;
    accessibility::stateChanged(this, changed);
    update();
}

void EligibleRecordingCard::addAccessibleState(QAccessible::State &state) const
{
    state.checkable = true;
    state.checked = m_ticked;
}

QSize EligibleRecordingCard::sizeHint() const
{
    const int text = theme::text::NoteEligibleTitle.lineHeightPx() + sn::LineGap + theme::text::NoteEligibleMeta.lineHeightPx();
    // The taller of the text and the tick box sets the height.
    return {sn::NewNoteWidth, 2 * sn::EligiblePadding + std::max(text, sn::Tick)};
}

QSize EligibleRecordingCard::minimumSizeHint() const
{
    // A width of 0 lets a layout squeeze the card, as the texts are elided; the height is never
    // given up.
    return {0, sizeHint().height()};
}

void EligibleRecordingCard::paintEvent(QPaintEvent *)
{
    // WorkspaceBg card inside a Stroke line | tick box | TickTextGap | title over meta, each cut with an ellipsis
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::WorkspaceBg));
    p.drawRoundedRect(card, sn::EligibleRadius, sn::EligibleRadius);

    const QRectF tick(sn::EligiblePadding, (height() - sn::Tick) / 2.0, sn::Tick, sn::Tick);
    const QRectF tickBox = tick.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_ticked ? Qt::NoPen : QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(m_ticked ? theme::Color::Primary : theme::Color::SurfaceBg));
    p.drawRoundedRect(tickBox, sn::TickRadius, sn::TickRadius);
    if (m_ticked) {
        QRectF mark(0, 0, sn::TickMark, sn::TickMark);
        mark.moveCenter(tick.center());
        Icons::paint(p, Icons::Icon::Check, mark, theme::color(theme::Color::OnPrimary));
    }

    const int left = sn::EligiblePadding + sn::Tick + sn::TickTextGap;
    // The card may be narrower than its paddings and tick box together, which would make this
    // negative.
    const int width = std::max(0, this->width() - left - sn::EligiblePadding);
    const int titleHeight = theme::text::NoteEligibleTitle.lineHeightPx();
    const int metaHeight = theme::text::NoteEligibleMeta.lineHeightPx();
    const int top = (height() - titleHeight - sn::LineGap - metaHeight) / 2;
    const QFont titleFont = theme::text::NoteEligibleTitle.font();
    p.setFont(titleFont);
    p.setPen(theme::color(theme::text::NoteEligibleTitle.color));
    p.drawText(QRect(left, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, width));
    const QFont metaFont = theme::text::NoteEligibleMeta.font();
    p.setFont(metaFont);
    p.setPen(theme::color(theme::text::NoteEligibleMeta.color));
    p.drawText(QRect(left, top + titleHeight + sn::LineGap, width, metaHeight),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetrics(metaFont).elidedText(m_meta, Qt::ElideRight, width));
    // Painted last, so that the card's ground does not cover it.
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), sn::EligibleRadius);
}
