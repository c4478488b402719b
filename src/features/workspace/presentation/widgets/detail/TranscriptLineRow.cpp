#include "features/workspace/presentation/widgets/detail/TranscriptLineRow.h"

#include "core/Utf8.h"
#include "features/workspace/domain/TranscriptTiming.h"
#include "features/workspace/presentation/widgets/detail/TranscriptIconButton.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "theme/TranscriptStyle.h"
#include "widgets/ActionButton.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace st = theme::transcript;
namespace tx = transcript_texts;

namespace {

const QFont &lineFont()
{
    static const QFont font = theme::text::TranscriptLine.font();
    return font;
}

int lineHeight()
{
    return theme::text::TranscriptLine.lineHeightPx();
}

int textWidthOf(int rowWidth)
{
    return std::max(1, rowWidth - st::TimeColumn - st::ActionsGap - st::ActionButton - 2 * st::BodyPaddingH);
}

int textTop()
{
    return st::BodyPaddingV + st::ChipHeight + st::TextGap;
}

int rowHeightFor(int textLines)
{
    return std::max(textTop() + std::max(1, textLines) * lineHeight() + st::BodyPaddingV,
                    2 * st::ActionButton + st::ActionsSpacing);
}

// One line of text laid out once and kept shaped, for a text drawn at every frame of a follow-scroll.
void layOutOneLine(QTextLayout &layout, const QString &text, const QFont &font)
{
    layout.setText(text);
    layout.setFont(font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

// Draws the line where QPainter::drawText draws a left, vertically centred line in box: at the box's left, the
// line's ascent and descent centred in its height, cut at the box only where it spills out of it.
void drawInBox(QPainter &p, const QTextLayout &layout, const QRectF &box)
{
    if (layout.lineCount() == 0)
        return;
    const QTextLine line = layout.lineAt(0);
    const QPointF at(box.left(), box.top() + (box.height() - (line.ascent() + line.descent())) / 2);
    const bool spills = !box.contains(QRectF(at, QSizeF(line.naturalTextWidth(), line.ascent() + line.descent())));
    if (spills) {
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    layout.draw(&p, at);
    if (spills)
        p.restore();
}

// A line break typed in the edit dialog stays a line break; the text keeps its length, so matches still point at
// the characters they were found at.
QString shownText(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return shown;
}

int layoutLines(QTextLayout &layout, int width)
{
    const QFontMetricsF metrics(lineFont());
    const double inBand = (lineHeight() - metrics.height()) / 2.0;
    // A word longer than the line (an address read out, a run of letters a bad answer holds) is broken where it
    // must, rather than drawn on past the card's edge.
    QTextOption option = layout.textOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lines * lineHeight() + inBand));
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// The advances the estimate adds up: the printable ASCII ones each, one for every Hangul syllable (the face
// draws them all alike), the rest as they are met.
class Advances
{
public:
    Advances() : m_metrics(lineFont())
    {
        for (int c = 0; c < 128; ++c)
            m_ascii[c] = m_metrics.horizontalAdvance(QChar(c));
        m_syllable = m_metrics.horizontalAdvance(QChar(0xAC00));
    }
    double of(char16_t c)
    {
        if (c < 128)
            return m_ascii[c];
        if (c >= 0xAC00 && c <= 0xD7A3)
            return m_syllable;
        auto it = m_other.constFind(c);
        if (it == m_other.constEnd())
            it = m_other.insert(c, m_metrics.horizontalAdvance(QChar(c)));
        return *it;
    }

private:
    QFontMetricsF m_metrics;
    double m_ascii[128];
    double m_syllable;
    QHash<char16_t, double> m_other;
};

// The speaker of one line: a dot and the name in the speaker's colour on a tint of it, and a chevron that says a
// press picks another speaker.
class LineSpeakerChip : public ActionButton
{
public:
    explicit LineSpeakerChip(QWidget *parent) : ActionButton(parent) { setFocusPolicy(Qt::ClickFocus); }

    void setSpeaker(const QString &name, const QColor &color)
    {
        m_name = name;
        m_color = color;
        setToolTip(name);
        setAccessibleName(name);
        // Measured as it is painted: on this widget, to the fraction of a pixel. A width rounded to whole pixels
        // may fall short of the drawn text's, which elidedText then cuts ("Jimin P…").
        const QFontMetricsF metrics(theme::text::LineChip.font(), this);
        m_nameWidth = std::min(int(std::ceil(metrics.horizontalAdvance(name))), st::ChipNameMax);
        // Cut and laid out once here, not at each of a follow-scroll's frames.
        m_drawnName = drawnName(QFontMetrics(theme::text::LineChip.font(), this));
        layOutOneLine(m_nameLine, m_drawnName, theme::text::LineChip.font());
        resize(sizeHint());
        update();
    }
    /// The name as the chip draws it.
    [[nodiscard]] QString shownName() const { return m_drawnName; }
    [[nodiscard]] QSize sizeHint() const override
    {
        return {2 * st::ChipPaddingH + st::ChipDot + st::ChipInnerGap + m_nameWidth + st::ChipInnerGap + st::ChipChevron,
                st::ChipHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |ChipPaddingH| dot |gap| name (elided at ChipNameMax) |gap| chevron |ChipPaddingH| on the colour at
        // ChipTint; the chevron at ChevronOpacity
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QColor tint = m_color;
        tint.setAlphaF(float(st::ChipTint * (underMouse() ? 1.6 : 1.0)));
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(box, st::ChipRadius, st::ChipRadius);
        double x = st::ChipPaddingH;
        p.setBrush(m_color);
        p.drawEllipse(QRectF(x, (height() - st::ChipDot) / 2.0, st::ChipDot, st::ChipDot));
        x += st::ChipDot + st::ChipInnerGap;
        p.setPen(m_color);
        drawInBox(p, m_nameLine, QRectF(x, 0, m_nameWidth, height()));
        x += m_nameWidth + st::ChipInnerGap;
        QColor faint = m_color;
        faint.setAlphaF(float(st::ChevronOpacity));
        Icons::paint(p, Icons::Icon::ChevronDown, QRectF(x, (height() - st::ChipChevron) / 2.0, st::ChipChevron, st::ChipChevron),
                     faint);
        if (focus_ring::shows(this))
            focus_ring::paint(p, box, st::ChipRadius);
    }

private:
    [[nodiscard]] QString drawnName(const QFontMetrics &metrics) const
    {
        return metrics.elidedText(m_name, Qt::ElideRight, m_nameWidth);
    }

    QString m_name;
    QString m_drawnName;
    QTextLayout m_nameLine;
    QColor m_color;
    int m_nameWidth = 0;
};

// "되돌리기" on the line the newest merge left.
class UndoChip : public ActionButton
{
public:
    explicit UndoChip(QWidget *parent) : ActionButton(parent)
    {
        setFocusPolicy(Qt::ClickFocus);
        setToolTip(u(tx::kUndoMergeTip));
        setAccessibleName(u(tx::kUndoMerge));
        resize(sizeHint());
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(theme::text::UndoChip.font());
        return {2 * st::ChipPaddingH + st::UndoIcon + st::ChipInnerGap + metrics.horizontalAdvance(u(tx::kUndoMerge)),
                st::ChipHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // |ChipPaddingH| undo arrow |gap| "되돌리기" |ChipPaddingH| in TranscriptAccent on UndoChipBg, a
        // UndoChipBorder outline
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(theme::color(theme::Color::UndoChipBorder), 1));
        p.setBrush(theme::color(underMouse() ? theme::Color::UndoChipBorder : theme::Color::UndoChipBg));
        p.drawRoundedRect(box, st::ChipRadius, st::ChipRadius);
        const QColor accent = theme::color(theme::Color::TranscriptAccent);
        Icons::paint(p, Icons::Icon::Undo, QRectF(st::ChipPaddingH, (height() - st::UndoIcon) / 2.0, st::UndoIcon, st::UndoIcon),
                     accent);
        p.setFont(theme::text::UndoChip.font());
        p.setPen(accent);
        p.drawText(QRectF(st::ChipPaddingH + st::UndoIcon + st::ChipInnerGap, 0, width(), height()),
                   Qt::AlignVCenter | Qt::AlignLeft, u(tx::kUndoMerge));
        if (focus_ring::shows(this))
            focus_ring::paint(p, QRectF(rect()), st::ChipRadius);
    }

private:
};

} // namespace

TranscriptLineRow::TranscriptLineRow(const Handlers *handlers, QWidget *parent)
    : QWidget(parent), m_handlers(handlers), m_line(QString(), QString(), std::chrono::milliseconds(0), std::nullopt)
{
    // The list leads Tab from row to row; the rows stay out of the window's own chain, which knows nothing of the
    // order lines stand in.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_Hover);
    auto *chip = new LineSpeakerChip(this);
    chip->setAction([this]() { m_handlers->reassign(m_index); });
    m_speakerChip = chip;
    auto *undo = new UndoChip(this);
    undo->setAction([this]() { m_handlers->undoMerge(); });
    undo->hide();
    m_undoChip = undo;
    m_edit = new TranscriptIconButton(Icons::Icon::Pencil, u(tx::kEditLine), theme::Color::Hint, st::ActionButton,
                                      st::ActionIcon, [this]() { m_handlers->edit(m_index); }, this);
    m_delete = new TranscriptIconButton(Icons::Icon::Bin, u(tx::kDeleteLine), theme::Color::Danger, st::ActionButton,
                                        st::ActionIcon, [this]() { m_handlers->remove(m_index); }, this);
    m_edit->setFocusPolicy(Qt::ClickFocus);
    m_delete->setFocusPolicy(Qt::ClickFocus);
    for (QWidget *w : {static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_delete)})
        w->setCursor(Qt::PointingHandCursor);
    layoutStart();
}

TranscriptLineRow::~TranscriptLineRow() = default;

void TranscriptLineRow::setLine(int index, const DesktopAiTranscriptSegment &line, const Look &look)
{
    const bool textChanged = !m_text || line.text() != m_line.text() || look.matches != m_look.matches ||
                             look.activeHit != m_look.activeHit;
    m_index = index;
    m_line = line;
    m_look = look;
    static_cast<LineSpeakerChip *>(m_speakerChip)->setSpeaker(look.speakerName, look.speakerColor);
    m_undoChip->setVisible(look.undoChip);
    for (QAbstractButton *control : {m_speakerChip, m_undoChip, m_edit, m_delete})
        control->setEnabled(look.editable);
    if (textChanged)
        m_text.reset();
    layoutText();
    layoutStart();
    placeChildren();
    updateName();
    update();
}

void TranscriptLineRow::setPlaying(bool playing)
{
    if (m_look.playing == playing)
        return;
    m_look.playing = playing;
    update();
}

void TranscriptLineRow::setDragSource(bool source)
{
    if (m_dragSource == source)
        return;
    m_dragSource = source;
    update();
}

void TranscriptLineRow::setDraggable(bool draggable)
{
    m_draggable = draggable;
    setCursor(draggable ? Qt::OpenHandCursor : Qt::PointingHandCursor);
}

QString TranscriptLineRow::speakerShown() const
{
    return static_cast<const LineSpeakerChip *>(m_speakerChip)->shownName();
}

QString TranscriptLineRow::startText() const
{
    return TranscriptTiming::formatDuration(m_line.start());
}

QString TranscriptLineRow::accessibleNameOf(const DesktopAiTranscriptSegment &line, const QString &speaker)
{
    return TranscriptTiming::formatDuration(line.start()) + QLatin1Char(' ') + speaker + QLatin1Char(' ') + line.text();
}

QStringList TranscriptLineRow::markedTexts() const
{
    QStringList pieces;
    const QString &text = m_line.text();
    qsizetype at = 0;
    for (const TranscriptSearch::Match &m : m_look.matches) {
        if (m.start < at || m.start + m.length > text.size())
            continue;
        if (m.start > at)
            pieces << text.mid(at, m.start - at);
        pieces << QLatin1Char('[') + text.mid(m.start, m.length) + QLatin1Char(']');
        at = m.start + m.length;
    }
    if (at < text.size())
        pieces << text.mid(at);
    return pieces;
}

QAbstractButton *TranscriptLineRow::undoChip() const
{
    return m_look.undoChip ? m_undoChip : nullptr;
}

QRect TranscriptLineRow::bodyRect() const
{
    return QRect(st::TimeColumn, 0, width() - st::TimeColumn - st::ActionsGap - st::ActionButton, height());
}

QList<QWidget *> TranscriptLineRow::tabStops() const
{
    QList<QWidget *> stops{const_cast<TranscriptLineRow *>(this), m_speakerChip};
    if (m_look.undoChip)
        stops << m_undoChip;
    stops << m_edit << m_delete;
    return stops;
}

int TranscriptLineRow::neededHeight() const
{
    // A row resized while hidden gets its resize event only once it shows, so its text may still be laid out at
    // the width it had before: measure at the width it has now.
    if (!m_text || m_textWidth != textWidthOf(width()))
        return heightFor(m_line.text(), width());
    return rowHeightFor(m_text->lineCount());
}

int TranscriptLineRow::heightFor(const QString &text, int width)
{
    QTextLayout layout(shownText(text), lineFont());
    return rowHeightFor(layoutLines(layout, textWidthOf(width)));
}

int TranscriptLineRow::estimatedHeightFor(const QString &text, int width)
{
    static Advances advances;
    // Breaking at word ends leaves part of each line empty: a tenth, taken on average.
    const double usable = textWidthOf(width) * 0.9;
    int lines = 0;
    double run = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            lines += std::max(1, int(std::ceil(run / usable)));
            run = 0;
            continue;
        }
        run += advances.of(c.unicode());
    }
    lines += std::max(1, int(std::ceil(run / usable)));
    return rowHeightFor(lines);
}

void TranscriptLineRow::layoutText()
{
    const int width = textWidthOf(this->width());
    if (m_text && m_textWidth == width)
        return;
    m_textWidth = width;
    m_text = std::make_unique<QTextLayout>(shownText(m_line.text()), lineFont());
    // The shaped glyphs are kept with the lines: a row is drawn again at every frame of a follow-scroll, and
    // without them each draw shapes its text anew.
    m_text->setCacheEnabled(true);
    QList<QTextLayout::FormatRange> marks;
    for (const TranscriptSearch::Match &m : m_look.matches) {
        if (m.start < 0 || m.start + m.length > m_line.text().size())
            continue;
        QTextLayout::FormatRange range;
        range.start = int(m.start);
        range.length = int(m.length);
        range.format.setBackground(theme::color(m_look.activeHit ? theme::Color::HitActiveBg : theme::Color::HitBg));
        range.format.setForeground(theme::color(theme::Color::HitText));
        marks << range;
    }
    m_text->setFormats(marks);
    layoutLines(*m_text, width);
}

void TranscriptLineRow::layoutStart()
{
    const QString shown = startText();
    if (shown == m_startShown && m_start.lineCount() > 0)
        return;
    m_startShown = shown;
    layOutOneLine(m_start, shown, theme::text::LineTime.font());
}

void TranscriptLineRow::placeChildren()
{
    const int left = st::TimeColumn + st::BodyPaddingH;
    m_speakerChip->move(left, st::BodyPaddingV);
    m_undoChip->move(left + m_speakerChip->width() + st::UndoGap, st::BodyPaddingV);
    m_edit->move(width() - st::ActionButton, 0);
    m_delete->move(width() - st::ActionButton, st::ActionButton + st::ActionsSpacing);
}

void TranscriptLineRow::updateName()
{
    setAccessibleName(accessibleNameOf(m_line, m_look.speakerName));
}

void TranscriptLineRow::resizeEvent(QResizeEvent *)
{
    layoutText();
    placeChildren();
}

void TranscriptLineRow::paintEvent(QPaintEvent *)
{
    // |TimeColumn: start| box (LineBg; LinePlayingBg inside a LinePlayingBorder line while playing) |ActionsGap|
    // pencil over bin; the whole row at DragSourceOpacity while dragged; the focus ring round the box
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_dragSource)
        p.setOpacity(st::DragSourceOpacity);
    p.setPen(theme::color(theme::text::LineTime.color));
    drawInBox(p, m_start, QRectF(0, st::TimeTop, st::TimeColumn, theme::text::LineTime.lineHeightPx()));

    const QRectF body = QRectF(bodyRect());
    if (m_look.playing) {
        const double half = st::PlayingOutline / 2.0;
        p.setPen(QPen(theme::color(theme::Color::LinePlayingBorder), st::PlayingOutline));
        p.setBrush(theme::color(theme::Color::LinePlayingBg));
        p.drawRoundedRect(body.adjusted(half, half, -half, -half), st::BodyRadius, st::BodyRadius);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::LineBg));
        p.drawRoundedRect(body, st::BodyRadius, st::BodyRadius);
    }
    if (m_text) {
        p.setPen(theme::color(theme::text::TranscriptLine.color));
        m_text->draw(&p, QPointF(st::TimeColumn + st::BodyPaddingH, textTop()));
    }
    if (focus_ring::shows(this))
        focus_ring::paint(p, body, st::BodyRadius);
}

void TranscriptLineRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taken, so the moves and the release come here too (on the design canvas they go only to who took the press).
    event->accept();
    m_pressed = true;
    m_dragStarted = false;
    m_pressAt = event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
}

void TranscriptLineRow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_handlers->dragging()) {
        m_handlers->dragMove(global);
        return;
    }
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || !m_handlers->dragAllowed())
        return;
    if ((event->position().toPoint() - m_pressAt).manhattanLength() < st::DragThreshold)
        return;
    m_dragStarted = true;
    m_handlers->dragStart(m_index, mapToGlobal(m_pressAt));
    m_handlers->dragMove(global);
}

void TranscriptLineRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool pressedHere = m_pressed;
    const bool dragged = m_dragStarted;
    m_pressed = false;
    m_dragStarted = false;
    // The release of a drag may come to the row it ends on; the list knows where it began.
    if (m_handlers->dragging()) {
        m_handlers->dragEnd(event->globalPosition().toPoint());
        return;
    }
    if (pressedHere && !dragged && bodyRect().contains(event->position().toPoint()))
        m_handlers->seek(m_index);
}

void TranscriptLineRow::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (ctrl && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        event->accept();
        m_handlers->mergeKey(m_index, event->key() == Qt::Key_Down ? 1 : -1);
        return;
    }
    if (focus_ring::isActivation(event)) {
        event->accept();
        m_handlers->seek(m_index);
        return;
    }
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        event->accept();
        m_handlers->step(m_index, event->key() == Qt::Key_Down ? 1 : -1);
        return;
    }
    if (plain && event->key() == Qt::Key_Delete && !event->isAutoRepeat()) {
        event->accept();
        m_handlers->remove(m_index);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TranscriptLineRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TranscriptLineRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
