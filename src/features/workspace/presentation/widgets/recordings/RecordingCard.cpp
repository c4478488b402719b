/*
 * Draws and animates one recording card. setContent fills both text lines and the names a screen
 * reader hears; setSelected records the new state, recolours the texts and the bin at once through
 * applyColors, and lets m_fade carry the background over. Each fade step lands in m_dark, which
 * paintEvent uses as the strength of the dark layer. The compact flag decides in the constructor
 * which one of the two title widgets exists, so code that touches the title first checks which
 * pointer is set.
 */
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"

#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "features/workspace/presentation/widgets/recordings/RecordingTexts.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "theme/RecordingsStyle.h"
#include "widgets/Accessibility.h"
#include "widgets/FocusRing.h"
#include "widgets/ParagraphText.h"
#include "widgets/ThemedLabel.h"
#include "core/DisplayText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace rs = theme::recordings;

RecordingCard::RecordingCard(QWidget *parent) : RecordingCard(false, parent) {}

RecordingCard::RecordingCard(bool compact, QWidget *parent)
    : TappableWidget(true, parent),
      m_compact(compact),
      m_subtitle(new ThemedLabel(QString(), compact ? theme::text::CompactCardSubtitle : theme::text::CardSubtitle, this)),
      m_delete(new RecordingDeleteButton(this)),
      m_fade(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int padH = compact ? rs::CompactCardPaddingH : rs::CardPaddingH;
    const int padV = compact ? rs::CompactCardPaddingV : rs::CardPaddingV;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padH, padV, padH, padV);
    row->setSpacing(rs::DeleteGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(rs::CardLineGap);
    // A wrapped label lays its text out again each time the layout asks its height; this title breaks its lines
    // once per text and width, which a refresh of long titles needs.
    if (compact)
        texts->addWidget(m_elidedTitle = new ElidedLabel(QString(), theme::text::CompactCardTitle, this));
    else
        texts->addWidget(m_wrappedTitle = new ParagraphText(QString(), theme::text::CardTitle, this));
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    // With its width ignored, a long subtitle cannot widen the card or the column around it.
    // setSubtitleWraps changes this for a subtitle that may take more lines.
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_delete->hide();
    connect(m_delete, &QAbstractButton::clicked, this, &RecordingCard::deleteChosen);
    m_fade->setDuration(rs::CardAnimationMs);
    // m_dark keeps the last shade reached, so a fade that is cut short leaves the next one a
    // starting point.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_dark = value.toDouble();
        update();
    });
    applyColors();
}

void RecordingCard::setContent(const QString &title, const QString &subtitle)
{
    m_fullTitle = DisplayText::forCard(title);
    if (m_elidedTitle)
        m_elidedTitle->setFullText(m_fullTitle);
    else
        m_wrappedTitle->setText(m_fullTitle);
    m_subtitle->setText(DisplayText::forCard(subtitle));
    setAccessibleName(m_fullTitle);
    setAccessibleDescription(m_subtitle->text());
    // Built from the tooltip, which stays the plain word. The bin's accessible name already holds
    // a title after the first call, and reusing it would pile up titles.
    m_delete->setAccessibleName(recording_texts::binOf(m_fullTitle, m_delete->toolTip()));
}

void RecordingCard::breakTitlesAhead(const QList<RecordingCard *> &cards)
{
    // Compact cards have no wrapped title and are passed over, so a list made only of them hands
    // on an empty list.
    QList<ParagraphText *> titles;
    for (RecordingCard *card : cards)
        if (card->m_wrappedTitle)
            titles << card->m_wrappedTitle;
    ParagraphText::breakAhead(titles);
}

QString RecordingCard::subtitle() const
{
    return m_subtitle->text();
}

void RecordingCard::setSelected(bool selected)
{
    // A refresh sets the selection on cards again; leaving here keeps it from restarting a running
    // fade or announcing a change that did not happen.
    if (selected == m_selected)
        return;
    m_selected = selected;
    QAccessible::State changed;
    changed.selected = true;
    // Sent after m_selected is updated, because a screen reader that reacts by asking for the
    // state gets it from addAccessibleState.
    accessibility::stateChanged(this, changed);
    applyColors();
    m_fade->stop();
    // A hidden card takes its final shade directly, so it does not appear in the old one and fade
    // later.
    if (!isVisible()) {
        m_dark = selected ? 1 : 0;
        update();
        return;
    }
    // Starts from the current shade, not from 0 or 1: a card deselected when m_dark is 0.4 fades
    // from 0.4 to 0 without first jumping to black.
    m_fade->setStartValue(m_dark);
    m_fade->setEndValue(selected ? 1.0 : 0.0);
    m_fade->start();
}

void RecordingCard::setDeletable(bool deletable)
{
    // A hidden bin takes no room in the row, so the texts get its width.
    m_delete->setVisible(deletable);
}

void RecordingCard::setSubtitleWraps(bool wraps)
{
    m_subtitle->setWordWrap(wraps);
    m_subtitle->setSizePolicy(wraps ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void RecordingCard::addAccessibleState(QAccessible::State &state) const
{
    // Set on unselected cards too, which tells a reader that the card could be selected.
    state.selectable = true;
    state.selected = m_selected;
}

void RecordingCard::applyColors()
{
    const theme::Color title = m_selected ? theme::Color::OnPrimary : theme::text::CardTitle.color;
    if (m_elidedTitle)
        m_elidedTitle->setColor(title);
    else
        m_wrappedTitle->setColor(theme::color(title));
    m_subtitle->setColor(m_selected ? theme::Color::SubtitleOnDark : theme::text::CardSubtitle.color);
    m_delete->setOnDark(m_selected);
}

void RecordingCard::paintEvent(QPaintEvent *)
{
    // white card with a 1 px Stroke line fading into a Primary (near-black) card; CardRadius corners
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side centres the 1 px line on whole pixels: a card 100 px wide
    // is outlined from 0.5 to 99.5, sharp and not cut at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(box, rs::CardRadius, rs::CardRadius);
    // The white card is already painted beneath, so at 0.5 it shows half through the dark layer;
    // at 0 the layer is left out.
    if (m_dark > 0) {
        QColor dark = theme::color(theme::Color::Primary);
        dark.setAlphaF(float(m_dark));
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        p.drawRoundedRect(box, rs::CardRadius, rs::CardRadius);
    }
    if (focus_ring::shows(this))
        focus_ring::paint(p, rect(), rs::CardRadius);
}
