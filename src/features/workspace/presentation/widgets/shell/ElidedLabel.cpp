#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "core/DisplayText.h"

#include <QEvent>
#include <QFontMetrics>

namespace {

// How far past the cut a prefix reaches: the glyphs shaped near a prefix's end may differ from the whole text's
// (a kerning pair or a joining form across the cut, a cluster cut in two), so the cut must lie this far past the
// last unit kept.
constexpr qsizetype kPrefixMargin = 16;
// The first prefix tried is this many units per 100 px of width; each further try takes four times as many.
constexpr qsizetype kUnitsPer100Px = 24;
// The natural width (the size hint) is measured over at most this many units: wider than any screen in any script
// whose characters take room, without shaping a text of hundreds of characters at each refresh.
constexpr qsizetype kNaturalLength = 160;

// text's first units, at most length of them, never ending in half a character.
QString prefix(const QString &text, qsizetype length)
{
    if (length >= text.size())
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// The directional controls QFontMetrics::elidedText keeps from the part it cuts away, in order.
QString retainedControls(QStringView cut)
{
    QString out;
    for (const QChar c : cut) {
        const char16_t u = c.unicode();
        if ((u >= 0x202a && u <= 0x202e) || (u >= 0x200e && u <= 0x200f) || (u >= 0x2066 && u <= 0x2069))
            out += c;
    }
    return out;
}

} // namespace

ElidedLabel::ElidedLabel(const QString &text, const theme::TextStyle &style, QWidget *parent)
    : ThemedLabel(QString(), style, parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    const QString full = DisplayText::forCard(text);
    if (full == m_full && m_elidedFor >= 0)
        return;
    m_full = full;
    m_fullWidth = fontMetrics().horizontalAdvance(prefix(m_full, kNaturalLength));
    m_elidedFor = -1;
    setToolTip(m_full);
    // The whole text for a screen reader, whatever the width cuts off.
    setAccessibleName(m_full);
    elide();
}

QString ElidedLabel::elidedText(const QFontMetrics &metrics, const QString &text, int width)
{
    // A text with length variants (U+009C) is elided by its variants, which a prefix would lose.
    if (text.contains(QChar(0x9c)))
        return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
    // Only the start of the text can show: elide a prefix, as long as the cut it makes lies well inside it, so
    // that every glyph it measures is shaped as in the whole text.
    for (qsizetype reach = kUnitsPer100Px * (std::max(1, width) / 100 + 1) + kPrefixMargin;; reach *= 4) {
        const QString start = prefix(text, reach);
        if (start.size() == text.size())
            return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
        const QString shown = metrics.elidedText(start, Qt::ElideRight, width);
        if (shown.isEmpty())
            return shown;   // not even the ellipsis fits
        if (shown != start && shown.size() + kPrefixMargin <= start.size())
            return shown + retainedControls(QStringView(text).mid(start.size()));
    }
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, ThemedLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    return {m_fullWidth, ThemedLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    ThemedLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    ThemedLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_fullWidth = fontMetrics().horizontalAdvance(prefix(m_full, kNaturalLength));
        m_elidedFor = -1;
        elide();
    }
}

void ElidedLabel::elide()
{
    // Eliding shapes the text: once per text and width, not at every layout pass.
    const int width = std::max(1, this->width());
    if (width == m_elidedFor)
        return;
    m_elidedFor = width;
    setText(elidedText(fontMetrics(), m_full, width));
}
