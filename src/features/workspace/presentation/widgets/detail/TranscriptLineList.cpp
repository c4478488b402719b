/*
 * Shows a transcript as a scrolling list that builds row widgets only near the visible part and
 * reuses them from a pool. Values flow from setValues through rebuildShown, which leaves out
 * hidden speakers, to relayout, which turns heights into offsets and places the rows. Two
 * numberings run side by side: an index counts all lines, a position counts the shown ones, and
 * m_shown and m_positionOf translate between them. Heights begin as estimates and become exact
 * once a row is built. Keyboard focus, search, merging and dragging work on the same indexes and
 * finish in relayout or bind.
 */
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"

#include "core/Clock.h"
#include "core/Utf8.h"
#include "features/workspace/domain/TranscriptSearch.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "theme/TranscriptStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/ThinScrollBar.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace st = theme::transcript;
namespace tx = transcript_texts;

namespace {

// The card that follows the pointer while a line is dragged: the speaker's name, two spaces and the line's text,
// on at most two lines.
class DragCard : public QWidget
{
public:
    explicit DragCard(QWidget *parent) : QWidget(parent)
    {
        // The card lies under the pointer, so mouse events must pass through it to what is below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // Sizes the card to its text: the one-line width plus padding and a spare pixel, capped at
    // DragCardMaxWidth, then as tall as the wrapped lines need. The 2 px added to the height are
    // the room for the shadow, which is drawn that much lower.
    void setContent(const QString &text)
    {
        m_text = text;
        const QFontMetrics metrics(theme::text::DragCard.font());
        const int natural = metrics.horizontalAdvance(text) + 2 * st::DragCardPadding + 1;
        const int width = std::min(natural, st::DragCardMaxWidth);
        m_lines = layoutLines(width - 2 * st::DragCardPadding);
        resize(width, 2 * st::DragCardPadding + int(m_lines.size()) * theme::text::DragCard.lineHeightPx() + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // a CardShadow band under a SurfaceBg card inside a TranscriptAccent line, all at DragCardOpacity; the
        // text in DragCard, its last line elided
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(st::DragCardOpacity);
        // The half pixels put the 1 px outline on pixel centres, which keeps it sharp; the 2 px
        // more at the bottom leave the shadow visible.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::CardShadow));
        p.drawRoundedRect(card.translated(0, 2), st::DragCardRadius, st::DragCardRadius);
        p.setPen(QPen(theme::color(theme::Color::TranscriptAccent), 1));
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        p.drawRoundedRect(card, st::DragCardRadius, st::DragCardRadius);
        p.setFont(theme::text::DragCard.font());
        p.setPen(theme::color(theme::text::DragCard.color));
        const int lh = theme::text::DragCard.lineHeightPx();
        for (int i = 0; i < m_lines.size(); ++i)
            p.drawText(QRect(st::DragCardPadding, st::DragCardPadding + i * lh, width() - 2 * st::DragCardPadding, lh),
                       Qt::AlignLeft | Qt::AlignVCenter, m_lines[i]);
    }

private:
    // Wraps the text, its line breaks turned into spaces, into at most DragCardLines pieces for
    // the given width.
    [[nodiscard]] QStringList layoutLines(int width) const
    {
        QString flat = m_text;
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(flat, theme::text::DragCard.font());
        QStringList lines;
        layout.beginLayout();
        for (int i = 0; i < st::DragCardLines; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            lines << flat.mid(line.textStart(), line.textLength());
        }
        // One more line is asked for only to learn whether text is left over; it has to happen
        // before endLayout.
        const bool more = layout.createLine().isValid();
        layout.endLayout();
        if (more && !lines.isEmpty()) {
            const QFontMetrics metrics(theme::text::DragCard.font());
            // The pieces follow each other without gaps, so their joined length is where the
            // unshown text starts. With pieces of 20 and 18 characters the rest from 38 on is
            // appended to the second, and eliding then cuts that to the width with an ellipsis.
            lines.last() = metrics.elidedText(lines.last() + flat.mid(lines.join(QString()).size()), Qt::ElideRight, width);
        }
        return lines;
    }

    QString m_text;
    QStringList m_lines;
};

// The frame round the line a dragged neighbour would merge into, with "여기에 합치기" under it.
class DropHint : public QWidget
{
public:
    explicit DropHint(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    /// The target row's place in the parent's pixels.
    void frame(const QRect &row)
    {
        // The pill is centred on the row's bottom edge, so half of it hangs below the row and the
        // widget must reach that far down.
        setGeometry(row.adjusted(0, 0, 0, st::MergeHintHeight / 2 + 2));
        // Kept in the widget's own coordinates, since the widget's top left is the row's.
        m_row = QRect(QPoint(0, 0), row.size());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // the row inset by TargetInset inside a TargetOutline TranscriptAccent line on MergeTargetBg; a SurfaceBg
        // pill with the merge icon and "여기에 합치기" in TranscriptAccent across its bottom edge
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The intersection holds the frame one pixel inside the widget, as nothing can be painted
        // beyond its edges.
        const QRectF box = QRectF(m_row).adjusted(-st::TargetInset + st::TargetOutline, -st::TargetInset + st::TargetOutline,
                                                  st::TargetInset - st::TargetOutline, st::TargetInset - st::TargetOutline)
                               .intersected(QRectF(rect()).adjusted(1, 1, -1, -1));
        const QColor accent = theme::color(theme::Color::TranscriptAccent);
        p.setPen(QPen(accent, st::TargetOutline));
        p.setBrush(theme::color(theme::Color::MergeTargetBg));
        p.drawRoundedRect(box, st::TargetRadius, st::TargetRadius);
        const QFontMetrics metrics(theme::text::MergeHint.font());
        const QString text = u(tx::kMergeHere);
        const int pillWidth = 2 * st::MergeHintPaddingH + st::MergeIcon + st::ChipInnerGap + metrics.horizontalAdvance(text);
        const QRectF pill((width() - pillWidth) / 2.0, m_row.bottom() - st::MergeHintHeight / 2.0, pillWidth,
                          st::MergeHintHeight);
        p.setPen(QPen(accent, 1));
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        p.drawRoundedRect(pill, st::MergeHintHeight / 2.0, st::MergeHintHeight / 2.0);
        Icons::paint(p, Icons::Icon::Merge,
                     QRectF(pill.left() + st::MergeHintPaddingH, pill.center().y() - st::MergeIcon / 2.0, st::MergeIcon,
                            st::MergeIcon),
                     accent);
        p.setFont(theme::text::MergeHint.font());
        p.setPen(accent);
        p.drawText(pill.adjusted(st::MergeHintPaddingH + st::MergeIcon + st::ChipInnerGap, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
    }

private:
    QRect m_row;
};

// Climbs from a widget to the direct child of the viewport that holds it. Null comes back for a
// null widget, for one outside the viewport, such as the scroll bar, and for a child that is not a
// row.
TranscriptLineRow *rowAround(QWidget *widget, const QWidget *viewport)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (w->parentWidget() == viewport)
            return qobject_cast<TranscriptLineRow *>(w);
    return nullptr;
}

} // namespace

TranscriptLineList::TranscriptLineList(Actions actions, QWidget *parent)
    : QAbstractScrollArea(parent), m_actions(std::move(actions))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new ThinScrollBar(Qt::Vertical));
    verticalScrollBar()->setSingleStep(st::WheelStep);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Tab can enter the list, a click on its empty ground cannot; focusInEvent then hands the
    // focus on to a row.
    setFocusPolicy(Qt::TabFocus);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, &TranscriptLineList::stopAnimation);
    verticalScrollBar()->installEventFilter(this);

    // Rows report a bare index, so it is checked against the present lines before an action gets
    // it. An action that was not supplied is skipped in the same way.
    auto valid = [this](int index) { return index >= 0 && index < m_values.lines.size(); };
    m_handlers.seek = [this, valid](int index) {
        if (valid(index) && m_actions.seek)
            m_actions.seek(m_values.lines[index].start());
    };
    m_handlers.edit = [this, valid](int index) {
        if (valid(index) && m_actions.edit)
            m_actions.edit(index);
    };
    m_handlers.remove = [this, valid](int index) {
        if (valid(index) && m_actions.remove)
            m_actions.remove(index);
    };
    m_handlers.reassign = [this, valid](int index) {
        if (valid(index) && m_actions.reassign)
            m_actions.reassign(index);
    };
    m_handlers.undoMerge = [this]() {
        if (m_actions.undoMerge)
            m_actions.undoMerge();
    };
    m_handlers.mergeKey = [this](int index, int direction) { mergeKey(index, direction); };
    m_handlers.step = [this](int index, int direction) { step(index, direction); };
    m_handlers.dragAllowed = [this]() { return isDragEnabled(); };
    m_handlers.dragStart = [this](int index, QPoint global) { dragStart(index, global); };
    m_handlers.dragMove = [this](QPoint global) { dragMove(global); };
    m_handlers.dragEnd = [this](QPoint global) { dragEnd(global); };
    m_handlers.dragging = [this]() { return m_drag.has_value(); };

    // Both overlays are children of the viewport like the rows, so they share the rows'
    // coordinates and have to be raised above them in relayout.
    m_dropHint = new DropHint(viewport());
    m_dragCard = new DragCard(viewport());
}

TranscriptLineList::~TranscriptLineList() = default;

// --- Values -------------------------------------------------------------------------------------------------

void TranscriptLineList::setValues(Values values)
{
    endPicture();
    const Lines old = m_values.lines;
    // A reference into values, which is moved from further down; it may be read only before that.
    const Lines &now = values.lines;
    const qsizetype o = old.size();
    const qsizetype n = now.size();
    // An edit changes one stretch of lines; the heights and rows before and after it stay (shifted).
    qsizetype prefix = 0;
    while (prefix < n && prefix < o && old[prefix].text() == now[prefix].text())
        ++prefix;
    // The limits keep the suffix from overlapping the prefix when lines repeat. From a, a to a, a,
    // a the prefix is 2 and leaves no old line for the suffix, so index 2 counts as the new line.
    qsizetype suffix = 0;
    while (suffix < n - prefix && suffix < o - prefix && old[o - 1 - suffix].text() == now[n - 1 - suffix].text())
        ++suffix;
    // Maps an old index to its new one, or -1 if the line has no successor. Merging c and d in a,
    // b, c, d, e gives a prefix of 2 and a suffix of 1: index 2 stays 2 and is bound to the merged
    // text, 3 becomes -1 and 4 becomes 3.
    auto moved = [&](qsizetype index) -> qsizetype {
        if (index < prefix)
            return index;
        if (index >= o - suffix)
            return index + (n - o);
        return index < n - suffix ? index : -1;
    };

    QList<int> heights(n, 0);
    QList<bool> exact(n, false);
    // Old heights hold only for the width they were measured at. If the width differs the zeros
    // stay, and relayout estimates everything anew through remeasureAll.
    const bool measured = m_measuredWidth == rowWidth() && m_measuredWidth > 0;
    for (qsizetype i = 0; i < n; ++i) {
        // The way back from a new index to the old one, with -1 inside the changed stretch; those
        // lines get an estimate and stay inexact until relayout measures them.
        const qsizetype from = i < prefix ? i : (i >= n - suffix ? i - (n - o) : -1);
        if (measured && from >= 0 && from < m_heights.size()) {
            heights[i] = m_heights[from];
            exact[i] = m_exact[from];
        } else if (measured) {
            heights[i] = TranscriptLineRow::estimatedHeightFor(now[i].text(), m_measuredWidth);
        }
    }

    // Noted before the rows are renumbered, so focusedIndex is still an index into the old lines.
    QWidget *focus = window()->focusWidget();
    TranscriptLineRow *focusedRow = focus ? rowAround(focus, viewport()) : nullptr;
    const int focusedIndex = focusedRow ? focusedRow->index() : -1;

    // Built rows travel with their lines, which saves rebuilding them and keeps the focus inside
    // its widget. No two old indexes map to the same new one, so no row is overwritten here.
    QHash<int, TranscriptLineRow *> rows;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        const qsizetype to = moved(it.key());
        if (to >= 0)
            rows.insert(int(to), it.value());
        else
            m_pool.append(it.value());
    }
    m_rows = rows;
    m_values = std::move(values);
    m_heights = heights;
    m_exact = exact;
    // The source is stored as an index, which must not reach past the new lines.
    if (m_drag && (m_drag->source >= n || !isDragEnabled()))
        dragCancel();
    rebuildShown();

    // Rows of speakers that are now hidden go to the pool. The others are bound again even if
    // their text is the same, because speaker, playing state or search hits may differ.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (m_positionOf.contains(it.key())) {
            bind(it.value(), it.key());
            ++it;
        } else {
            m_pool.append(it.value());
            it = m_rows.erase(it);
        }
    }
    // The focus stays with the line it was on, or the nearest one still shown.
    const bool focusLost = focusedRow && !m_rows.values().contains(focusedRow);
    for (TranscriptLineRow *row : m_pool)
        if (!row->isHidden())
            recycle(row);
    m_offsetsDirty = true;
    // With no line shown there is no row to hand the focus to, so Tab skips the list.
    setFocusPolicy(m_shown.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    relayout();
    viewport()->update();
    accessibility::itemsChanged(this);

    if (m_focusAfterChange) {
        const int index = *m_focusAfterChange;
        // Cleared before use, so that the request serves one change only.
        m_focusAfterChange.reset();
        if (TranscriptLineRow *row = revealRow(std::clamp(index, 0, int(n) - 1)))
            focusRowStop(row, true, Qt::TabFocusReason);
    } else if (focusLost && !m_shown.isEmpty()) {
        // The old index is clamped to the new lines, then the first shown line at or after it is
        // taken, else the last. With 0, 2 and 5 shown, a lost focus on 3 goes to 5, and so does
        // one on 7.
        const int near = std::clamp(focusedIndex, 0, int(n) - 1);
        const auto after = std::lower_bound(m_shown.cbegin(), m_shown.cend(), near);
        const int index = after != m_shown.cend() ? *after : m_shown.constLast();
        if (TranscriptLineRow *row = revealRow(index))
            focusRowStop(row, true, Qt::OtherFocusReason);
    }
}

// Only the rows of the old and the new line are touched. If either is not built yet, it gets its
// state from lookFor when relayout binds it.
void TranscriptLineList::setCurrentIndex(int index)
{
    if (index == m_values.currentIndex)
        return;
    endPicture();
    if (TranscriptLineRow *row = m_rows.value(m_values.currentIndex))
        row->setPlaying(false);
    m_values.currentIndex = index;
    if (TranscriptLineRow *row = m_rows.value(index))
        row->setPlaying(true);
}

void TranscriptLineList::setSearch(const QString &query, std::optional<int> activeHitLine)
{
    if (query == m_query && activeHitLine == m_activeHitLine)
        return;
    endPicture();
    m_query = query;
    m_activeHitLine = activeHitLine;
    // Only built rows need the new hits now; later ones read m_query and m_activeHitLine when they
    // are bound.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        bind(it.value(), it.key());
}

// Gathers what a row shows beyond the line itself. Without a display or colour function it falls
// back to the raw speaker and a default colour. The index must be a valid one in m_values.lines.
TranscriptLineRow::Look TranscriptLineList::lookFor(int index) const
{
    const DesktopAiTranscriptSegment &line = m_values.lines[index];
    TranscriptLineRow::Look look;
    look.speakerName = m_values.speakerDisplay ? m_values.speakerDisplay(line.speaker()) : line.speaker();
    look.speakerColor = m_values.speakerColor ? m_values.speakerColor(line.speaker()) : SpeakerColor{};
    look.playing = index == m_values.currentIndex;
    look.undoChip = m_values.mergeUndoIndex == index;
    look.matches = TranscriptSearch::matches(line.text(), m_query);
    look.activeHit = m_activeHitLine == index;
    look.editable = m_values.editable;
    return look;
}

void TranscriptLineList::rebuildShown()
{
    m_shown.clear();
    m_positionOf.clear();
    for (int i = 0; i < m_values.lines.size(); ++i) {
        if (m_values.hiddenSpeakers.contains(m_values.lines[i].speaker()))
            continue;
        m_positionOf.insert(i, int(m_shown.size()));
        m_shown.append(i);
    }
    m_offsetsDirty = true;
}

// --- Places -------------------------------------------------------------------------------------------------

int TranscriptLineList::rowWidth() const
{
    return viewport()->width() - 2 * st::ListMargin;
}

// Makes every height an estimate again, because text wraps differently at a new width. Built rows
// are widened here already, so that relayout can ask them for their exact height at that width.
void TranscriptLineList::remeasureAll()
{
    m_measuredWidth = rowWidth();
    m_heights.resize(m_values.lines.size());
    m_exact.fill(false, m_values.lines.size());
    for (int i = 0; i < m_values.lines.size(); ++i)
        m_heights[i] = TranscriptLineRow::estimatedHeightFor(m_values.lines[i].text(), m_measuredWidth);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->resize(m_measuredWidth, it.value()->height());
    m_offsetsDirty = true;
}

// Sums the heights into the top of each shown row, plus one entry past the end. With a margin of
// 8, a gap of 4 and heights of 20 and 30 the offsets are 8, 32 and 66. Whoever changes heights or
// m_shown must set m_offsetsDirty first, or this returns early with old places.
void TranscriptLineList::updateOffsets()
{
    if (!m_offsetsDirty)
        return;
    m_offsetsDirty = false;
    m_offsets.resize(m_shown.size() + 1);
    int y = st::ListMargin;
    for (int pos = 0; pos < m_shown.size(); ++pos) {
        m_offsets[pos] = y;
        y += m_heights.value(m_shown[pos]) + st::RowGap;
    }
    m_offsets[m_shown.size()] = y;
}

int TranscriptLineList::contentHeight() const
{
    if (m_shown.isEmpty() || m_offsets.size() != m_shown.size() + 1)
        return 0;
    // The extra entry includes a gap below the last row, which is swapped for the margin: offsets
    // 8, 32, 66 give 66 - 4 + 8 = 70.
    return m_offsets.constLast() - st::RowGap + st::ListMargin;
}

void TranscriptLineList::updateRange()
{
    // setRange can clamp the value and so cause a scroll; the flag marks that time and is restored
    // on leaving.
    const QScopedValueRollback guard(m_settingRange, true);
    const int maximum = std::max(0, contentHeight() - viewport()->height());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, maximum);
}

int TranscriptLineList::positionOf(int index) const
{
    return m_positionOf.value(index, -1);
}

int TranscriptLineList::firstPositionBelow(int y) const
{
    // The first row whose bottom lies below y.
    if (m_shown.isEmpty())
        return 0;
    // Each entry from the second on is a row's bottom plus the gap, hence the gap added to y. With
    // offsets 8, 32, 66 and a gap of 4, y = 27 gives position 0, and y = 28, the first row's very
    // bottom, gives 1. Past the last row the result is m_shown.size(), which callers must check
    // before using it.
    const auto it = std::upper_bound(m_offsets.cbegin() + 1, m_offsets.cend(), y + st::RowGap);
    return int(it - (m_offsets.cbegin() + 1));
}

int TranscriptLineList::positionAt(int y) const
{
    if (m_shown.isEmpty() || y < 0)
        return -1;
    // Unlike firstPositionBelow, the gap under a row counts as that row, so a drag does not lose
    // its target between two rows. With offsets 8, 32, 66, y = 30 gives 0 and y = 32 gives 1; from
    // 66 on the answer is -1.
    const auto it = std::upper_bound(m_offsets.cbegin() + 1, m_offsets.cend(), y);
    const int pos = int(it - (m_offsets.cbegin() + 1));
    return pos < m_shown.size() ? pos : -1;
}

// The place is in content coordinates, so callers subtract the scroll offset. Hidden lines and
// outdated offsets give nothing.
std::optional<QRect> TranscriptLineList::lineRect(int index) const
{
    const int pos = positionOf(index);
    if (pos < 0 || m_offsetsDirty)
        return std::nullopt;
    return QRect(st::ListMargin, m_offsets[pos], rowWidth(), m_heights[index]);
}

int TranscriptLineList::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void TranscriptLineList::setOffset(int offset)
{
    // The scroll bar clamps to its range, so updateRange has to run before an offset that the old
    // range did not allow.
    verticalScrollBar()->setValue(offset);
}

// --- Rows ---------------------------------------------------------------------------------------------------

TranscriptLineRow *TranscriptLineList::takeRow()
{
    if (!m_pool.isEmpty())
        return m_pool.takeLast();
    auto *row = new TranscriptLineRow(&m_handlers, viewport());
    // The row and its inner widgets are watched because focus and key events arrive at the widget
    // that has the focus, which may be a button inside the row.
    row->installEventFilter(this);
    for (QWidget *child : row->findChildren<QWidget *>())
        child->installEventFilter(this);
    return row;
}

// Only resets and hides the row; moving it from m_rows to m_pool is up to the caller.
void TranscriptLineList::recycle(TranscriptLineRow *row)
{
    row->setDragSource(false);
    row->hide();
}

void TranscriptLineList::bind(TranscriptLineRow *row, int index)
{
    // The width is set before the content, since the height a row needs depends on it. The final
    // height comes from relayout.
    if (row->width() != rowWidth())
        row->resize(rowWidth(), std::max(1, row->height()));
    row->setLine(index, m_values.lines[index], lookFor(index));
    row->setDraggable(isDragEnabled());
    row->setDragSource(m_drag && m_drag->source == index);
}

TranscriptLineRow *TranscriptLineList::rowFor(int index) const
{
    return m_rows.value(index);
}

QList<TranscriptLineRow *> TranscriptLineList::rows() const
{
    QList<TranscriptLineRow *> out = m_rows.values();
    // The hash has no order of its own, so the rows are sorted by line.
    std::sort(out.begin(), out.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
    return out;
}

void TranscriptLineList::relayout()
{
    // Moving the scroll bar or resizing rows can lead back here; the nested call returns and the
    // outer one finishes the work.
    if (m_relayingOut)
        return;
    const QScopedValueRollback guard(m_relayingOut, true);
    const int width = rowWidth();
    if (width <= 0)
        return;
    if (width != m_measuredWidth)
        remeasureAll();

    QWidget *focus = window()->focusWidget();
    // Exact heights shift the rows, which can bring further lines into the build range, so the
    // steps repeat until no height changes. Four passes are the limit.
    for (int pass = 0; pass < 4; ++pass) {
        updateOffsets();
        updateRange();
        const int offset = scrollOffset();
        // What is read stays still while rows above it find their exact height.
        const int anchor = firstPositionBelow(offset);
        // The distance of the first visible row from the top of the view. If its offset is 500 at
        // a scroll of 480, the shift is 20; when rows above grow by 30 it lies at 530, and the
        // scroll becomes 510.
        const int anchorShift = anchor < m_shown.size() ? m_offsets[anchor] - offset : 0;
        const int top = std::max(0, offset - st::BuildMargin);
        const int bottom = offset + viewport()->height() + st::BuildMargin;
        QList<int> wanted;
        for (int pos = firstPositionBelow(top); pos < m_shown.size() && m_offsets[pos] < bottom; ++pos)
            wanted << m_shown[pos];
        const QSet<int> wantedSet(wanted.cbegin(), wanted.cend());
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            TranscriptLineRow *row = it.value();
            // Besides the wanted rows, the one holding the focus stays, because hiding it would
            // take the focus away, and so does the source of a drag, however far they have
            // scrolled out.
            const bool keep = wantedSet.contains(it.key()) || (focus && (row == focus || row->isAncestorOf(focus))) ||
                              (m_drag && m_drag->source == it.key());
            if (keep) {
                ++it;
                continue;
            }
            // Pooled before new rows are taken, so that the loop below can reuse them at once.
            recycle(row);
            m_pool.append(row);
            it = m_rows.erase(it);
        }
        bool changed = false;
        for (const int index : wanted) {
            TranscriptLineRow *row = m_rows.value(index);
            if (!row) {
                row = takeRow();
                m_rows.insert(index, row);
                bind(row, index);
            }
            // A row is measured once per line and width. Its flag is set even if the estimate was
            // right, so later passes do not ask again.
            if (!m_exact[index]) {
                m_exact[index] = true;
                const int needed = row->neededHeight();
                if (needed != m_heights[index]) {
                    m_heights[index] = needed;
                    changed = true;
                }
            }
        }
        if (!changed)
            break;
        // The new range must be in place before the offset is restored, otherwise the scroll bar
        // would clamp it to the old maximum.
        m_offsetsDirty = true;
        updateOffsets();
        updateRange();
        if (anchor < m_shown.size())
            setOffset(m_offsets[anchor] - anchorShift);
    }

    const int offset = scrollOffset();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        const int pos = positionOf(it.key());
        TranscriptLineRow *row = it.value();
        if (pos < 0) {
            row->hide();
            continue;
        }
        // Offsets count from the top of the content, widgets from the top of the viewport, so the
        // scroll offset is taken off.
        row->setGeometry(st::ListMargin, m_offsets[pos] - offset, width, m_heights[it.key()]);
        row->show();
    }
    if (m_drag && m_drag->target) {
        if (const std::optional<QRect> rect = lineRect(*m_drag->target)) {
            // Framed anew at each layout, so the hint follows its row when the list scrolls or
            // heights change. Rows created since may lie on top, hence the raise.
            static_cast<DropHint *>(m_dropHint)->frame(rect->translated(0, -offset));
            m_dropHint->show();
            m_dropHint->raise();
        }
    } else {
        m_dropHint->hide();
    }
    if (m_dragCard->isVisible())
        m_dragCard->raise();
}

// Scrolls a line into view and returns its row, or null if its speaker is hidden. Should the row
// still not be built after the short scroll, the list jumps to it and lays out again.
TranscriptLineRow *TranscriptLineList::revealRow(int index)
{
    const int pos = positionOf(index);
    if (pos < 0)
        return nullptr;
    relayout();
    ensureVisible(pos);
    if (!m_rows.contains(index)) {
        stopAnimation();
        setOffset(targetOffset(pos, 0));
        relayout();
    }
    return m_rows.value(index);
}

// Scrolls by the least amount that shows the row with its margin, and not at all if it is visible
// already.
void TranscriptLineList::ensureVisible(int position)
{
    if (position < 0 || position >= m_shown.size())
        return;
    updateOffsets();
    const int top = m_offsets[position];
    const int bottom = top + m_heights[m_shown[position]];
    const int offset = scrollOffset();
    const int visible = viewport()->height();
    if (top - st::ListMargin < offset) {
        stopAnimation();
        setOffset(top - st::ListMargin);
    } else if (bottom + st::ListMargin > offset + visible) {
        stopAnimation();
        // The smaller value wins so that a row taller than the view shows its top. With a margin
        // of 8 and a view of 400, a row from 600 to 700 gives min(592, 308) = 308, while one from
        // 600 to 1200 gives min(592, 808) = 592.
        setOffset(std::min(top - st::ListMargin, bottom + st::ListMargin - visible));
    }
}

void TranscriptLineList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void TranscriptLineList::wheelEvent(QWheelEvent *event)
{
    // A running animation would otherwise keep pulling against the user's own scrolling.
    stopAnimation();
    QAbstractScrollArea::wheelEvent(event);
}

bool TranscriptLineList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)
        updateOpaqueGround();
    // With this attribute Qt does not clear the viewport before painting, so the list has to fill
    // the exposed part itself.
    const bool ground = viewport()->testAttribute(Qt::WA_OpaquePaintEvent);
    if (event->type() == QEvent::Paint && (ground || m_shown.isEmpty())) {
        // the ground, where the list paints it; with no line shown, "표시할 대화가 없습니다" centred, in NothingToShow
        QPainter p(viewport());
        if (ground)
            m_ground.paint(p, static_cast<QPaintEvent *>(event)->rect());
        if (m_shown.isEmpty()) {
            p.setFont(theme::text::NothingToShow.font());
            p.setPen(theme::color(theme::text::NothingToShow.color));
            p.drawText(viewport()->rect(), Qt::AlignCenter, u(tx::kNothingToShow));
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// --- The keyboard -------------------------------------------------------------------------------------------

void TranscriptLineList::focusRowStop(TranscriptLineRow *row, bool first, Qt::FocusReason reason)
{
    if (!row)
        return;
    // Going forward enters a row at its first stop, going backward at its last. The list of stops
    // must not be empty.
    const QList<QWidget *> stops = row->tabStops();
    (first ? stops.constFirst() : stops.constLast())->setFocus(reason);
}

void TranscriptLineList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // While leave runs, the focus may pass through the list itself; sending it on to a row then
    // would trap it here.
    if (m_leaving || m_shown.isEmpty())
        return;
    const bool forward = event->reason() == Qt::TabFocusReason;
    const bool backward = event->reason() == Qt::BacktabFocusReason;
    if (!forward && !backward)
        return;
    relayout();
    const int offset = scrollOffset();
    // Tab returns to the line that had the focus last, provided some of it is still in view. The
    // entry at last + 1 always exists thanks to the extra offset at the end.
    if (const int last = positionOf(m_lastFocused); last >= 0 && m_offsets[last] < offset + viewport()->height() &&
                                                     m_offsets[last + 1] > offset) {
        focusRowStop(revealRow(m_lastFocused), forward, event->reason());
        return;
    }
    int pos = firstPositionBelow(offset);
    if (backward) {
        const int last = firstPositionBelow(offset + viewport()->height());
        pos = std::min(last, int(m_shown.size()) - 1);
        // The row found ends below the view but may also start below it, when the view ends in a
        // gap; then the row before it is the last visible one.
        if (pos > 0 && m_offsets[pos] >= offset + viewport()->height())
            --pos;
    }
    pos = std::clamp(pos, 0, int(m_shown.size()) - 1);
    focusRowStop(revealRow(m_shown[pos]), forward, event->reason());
}

bool TranscriptLineList::focusNextPrevChild(bool next)
{
    QWidget *focus = window()->focusWidget();
    TranscriptLineRow *row = focus ? rowAround(focus, viewport()) : nullptr;
    if (!row)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const QList<QWidget *> stops = row->tabStops();
    // A focused widget that is not among the stops counts as the first one.
    const qsizetype at = std::max<qsizetype>(0, stops.indexOf(focus));
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (next && at + 1 < stops.size()) {
        stops[at + 1]->setFocus(reason);
        return true;
    }
    if (!next && at > 0) {
        stops[at - 1]->setFocus(reason);
        return true;
    }
    // The lines are one stop: past the line's own controls (or back before the line) the focus leaves the list.
    leave(next);
    return true;
}

// Moves by position, not index, so hidden lines are skipped: with 0, 2 and 4 shown, a step down
// from 2 lands on 4. At either end nothing happens.
void TranscriptLineList::step(int index, int direction)
{
    const int pos = positionOf(index);
    if (pos < 0)
        return;
    const int to = pos + direction;
    if (to < 0 || to >= m_shown.size())
        return;
    if (TranscriptLineRow *row = revealRow(m_shown[to]))
        row->setFocus(Qt::OtherFocusReason);
}

QWidget *TranscriptLineList::accessibleItem(int place) const
{
    // The place counts shown lines only. Null comes back for a line without a built row;
    // accessibleItemText still has its name.
    return place >= 0 && place < m_shown.size() ? rowFor(m_shown[place]) : nullptr;
}

int TranscriptLineList::accessibleIndexOf(const QWidget *item) const
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        if (it.value() == item)
            return positionOf(it.key());
    return -1;
}

QString TranscriptLineList::accessibleItemText(int place, QAccessible::Text text) const
{
    if (text != QAccessible::Name || place < 0 || place >= m_shown.size())
        return {};
    // Read from the values rather than a row, so lines far outside the view have a name too.
    const DesktopAiTranscriptSegment &line = m_values.lines.at(m_shown[place]);
    return TranscriptLineRow::accessibleNameOf(line, lookFor(m_shown[place]).speakerName);
}

void TranscriptLineList::leave(bool next)
{
    // From the list itself the window's own chain goes on: none of the rows is in it.
    const QScopedValueRollback guard(m_leaving, true);
    focus_ring::leaveList(this, next, [this, next]() { QAbstractScrollArea::focusNextPrevChild(next); });
}

bool TranscriptLineList::eventFilter(QObject *watched, QEvent *event)
{
    if (m_picture && changesPicture(watched, event))
        endPicture();
    if (event->type() == QEvent::FocusIn) {
        TranscriptLineRow *row = rowAround(qobject_cast<QWidget *>(watched), viewport());
        if (row)
            m_lastFocused = row->index();
        // The focus taken by the keyboard brings its line into view; a click leaves the list where it is.
        if (row && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
            ensureVisible(positionOf(row->index()));
    } else if (event->type() == QEvent::KeyPress) {
        // Taken before a line's button sees it, which would take the arrows for a Tab: from a line's own controls
        // the arrows go on to the next line as from the line.
        auto *key = static_cast<QKeyEvent *>(event);
        // The scroll bar's events come through this filter as well; rowAround gives null for it,
        // so its arrow keys are left alone.
        TranscriptLineRow *row = rowAround(qobject_cast<QWidget *>(watched), viewport());
        // Arrow keys can carry the keypad modifier, which is therefore ignored; with Ctrl, Shift
        // or Alt the key goes on to the widget.
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
        if (row && watched != row && plain && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            step(row->index(), key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TranscriptLineList::mergeKey(int index, int direction)
{
    // The neighbour is counted by index, so it may be a line that is hidden at the moment.
    const int target = index + direction;
    if (!isDragEnabled() || target < 0 || target >= m_values.lines.size() || !m_actions.merge)
        return;
    // The new lines come back through setValues before merge returns; the focus goes to the merged line then.
    m_focusAfterChange = std::min(index, target);
    m_actions.merge(index, target);
    // If merge brought no new lines, the request must not linger and move the focus at some later
    // change.
    m_focusAfterChange.reset();
}

// --- Dragging -----------------------------------------------------------------------------------------------

void TranscriptLineList::dragStart(int index, QPoint global)
{
    if (!isDragEnabled() || positionOf(index) < 0)
        return;
    // A list that went on scrolling by itself would slide away under the pointer.
    stopAnimation();
    m_drag = Drag{index, QPoint(), std::nullopt};
    const DesktopAiTranscriptSegment &line = m_values.lines[index];
    const QString name = m_values.speakerDisplay ? m_values.speakerDisplay(line.speaker()) : line.speaker();
    static_cast<DragCard *>(m_dragCard)->setContent(name + QStringLiteral("  ") + line.text());
    m_dragCard->move(viewport()->mapFromGlobal(global));
    m_dragCard->show();
    m_dragCard->raise();
    if (TranscriptLineRow *row = m_rows.value(index))
        row->setDragSource(true);
}

void TranscriptLineList::dragMove(QPoint global)
{
    if (!m_drag)
        return;
    const QPoint at = viewport()->mapFromGlobal(global);
    m_dragCard->move(at);
    const int pos = positionAt(at.y() + scrollOffset());
    std::optional<int> target;
    // Only a neighbour takes the line: merging over lines in between would swallow them.
    if (pos >= 0 && std::abs(m_shown[pos] - m_drag->source) == 1 && at.x() >= 0 && at.x() < viewport()->width())
        target = m_shown[pos];
    // A layout is needed only when the target changes; it places the hint round the new row or
    // hides it.
    if (target != m_drag->target) {
        m_drag->target = target;
        relayout();
    }
}

void TranscriptLineList::dragEnd(QPoint global)
{
    if (!m_drag)
        return;
    // The target is worked out once more for the place of release, which may differ from the last
    // move.
    dragMove(global);
    const int source = m_drag->source;
    const std::optional<int> target = m_drag->target;
    // Source and target are copied first because this clears m_drag. The drag is over before merge
    // runs, since merge can call setValues, which would otherwise meet a drag with outdated
    // indexes.
    dragCancel();
    if (target && m_actions.merge)
        m_actions.merge(source, *target);
}

// Ends a drag without merging; also the cleanup for dragEnd and for a setValues that makes the
// drag impossible. The source row may be missing from m_rows by then, so it is looked up.
void TranscriptLineList::dragCancel()
{
    if (!m_drag)
        return;
    if (TranscriptLineRow *row = m_rows.value(m_drag->source))
        row->setDragSource(false);
    m_drag.reset();
    m_dragCard->hide();
    m_dropHint->hide();
}

std::optional<int> TranscriptLineList::dropTarget() const
{
    return m_drag ? m_drag->target : std::nullopt;
}
