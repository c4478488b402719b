/*
 * Builds the form for a new note once and then refreshes it in place from a Values struct. Choices
 * flow the other way: a segment, a tapped card or the create button only emits a signal, and the
 * form shows the outcome when setValues() is next called. The segmented rows work with indexes,
 * which are turned into enum values and back through the lists of NoteOptions. Recording cards are
 * pooled, so one card stands for different recordings over time.
 */
#include "features/workspace/presentation/widgets/notes/NewNotePanel.h"

#include "features/workspace/presentation/widgets/notes/EligibleRecordingCard.h"
#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "features/workspace/presentation/widgets/notes/SegmentedOptions.h"
#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "features/workspace/presentation/widgets/recordings/PanelTitle.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "theme/NotesStyle.h"
#include "widgets/Card.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DesktopButton.h"
#include "widgets/LineIcon.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sn = theme::notes;
namespace rs = theme::recordings;

namespace {

// Keeps the order of NoteOptions::periods(), because the index of a chosen label is later looked
// up in that same list.
QStringList periodLabels()
{
    QStringList labels;
    for (NotePeriod period : NoteOptions::periods())
        labels << NoteOptions::label(period);
    return labels;
}

// The same pairing by index as for the periods, here with NoteOptions::modes().
QStringList modeLabels()
{
    QStringList labels;
    for (NoteMode mode : NoteOptions::modes())
        labels << NoteOptions::label(mode);
    return labels;
}

ThemedLabel *smallLabel(const QString &text, QWidget *parent)
{
    return new ThemedLabel(text, theme::text::NoteSmallLabel, parent);
}

} // namespace

NewNotePanel::NewNotePanel(QWidget *parent)
    : Panel(parent),
      m_periodLine(new ElidedLabel(QString(), theme::text::NotePeriodLine, this)),
      m_periods(new SegmentedOptions(periodLabels(), this)),
      m_modes(new SegmentedOptions(modeLabels(), this)),
      m_count(new ThemedLabel(QString(), theme::text::NoteCountLine, this)),
      m_scroll(new ContentScrollArea(ContentScrollArea::Bar::Thin, this)),
      m_list(new QVBoxLayout),
      m_none(new EmptyPanelText(notes_texts::noAiRecordings(), this)),
      m_block(new Card(theme::style::NoteBlockReasonCard, this)),
      m_blockText(new ThemedLabel(QString(), theme::text::NoteBlockReason, m_block)),
      m_create(new DesktopButton(theme::style::NoteCreateButton, notes_texts::createFromSelection(), {}, this))
{
    QVBoxLayout *body = this->body();
    body->addWidget(new PanelTitle(notes_texts::newNote(), this));
    body->addSpacing(rs::PanelTitleGap);

    auto *info = new Card(theme::style::NoteInfoCard, this);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(sn::InfoPadding, sn::InfoPadding, sn::InfoPadding, sn::InfoPadding);
    auto *infoText = new ThemedLabel(notes_texts::onlyAiRecordings(), theme::text::NoteInfo, info);
    infoText->setWordWrap(true);
    infoLayout->addWidget(infoText);
    body->addWidget(info);
    body->addSpacing(sn::PanelGap);

    auto *periodRow = new QHBoxLayout;
    periodRow->setSpacing(sn::LabelGap);
    periodRow->addWidget(smallLabel(notes_texts::period(), this));
    periodRow->addWidget(m_periodLine, 1);
    body->addLayout(periodRow);
    body->addSpacing(sn::LabelGap);
    body->addWidget(m_periods);
    body->addSpacing(sn::PanelGap);
    body->addWidget(smallLabel(notes_texts::analysis(), this));
    body->addSpacing(sn::LabelGap);
    body->addWidget(m_modes);
    body->addSpacing(sn::PanelGap);
    body->addWidget(m_count);
    body->addSpacing(sn::LabelGap);

    auto *listContent = new QWidget;
    // m_list was created without a parent; setting it as the layout of listContent gives it an
    // owner and makes the cards children of that widget.
    listContent->setLayout(m_list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(sn::EligibleGap);
    // This stretch stays the last item of the list: it takes the spare height, so a few cards sit
    // at the top at their own size.
    m_list->addStretch(1);
    m_scroll->setContent(listContent);
    body->addWidget(m_scroll, 1);
    // The scroll area and the empty text have the same stretch and setValues() shows just one of
    // them, so the rows below keep their place whichever it is.
    body->addWidget(m_none, 1);

    auto *blockRow = new QHBoxLayout(m_block);
    blockRow->setContentsMargins(sn::BlockPadding, sn::BlockPadding, sn::BlockPadding, sn::BlockPadding);
    blockRow->setSpacing(sn::BlockIconGap);
    blockRow->addWidget(new LineIcon(Icons::Icon::Lock, sn::BlockIcon, theme::Color::NoteBlockText, m_block), 0, Qt::AlignTop);
    m_blockText->setWordWrap(true);
    blockRow->addWidget(m_blockText, 1);
    body->addSpacing(sn::BlockGap);
    body->addWidget(m_block);
    body->addSpacing(sn::BlockGap);
    body->addWidget(m_create);

    connect(m_periods, &SegmentedOptions::chosen, this,
            [this](int index) { emit periodChosen(NoteOptions::periods().at(index)); });
    connect(m_modes, &SegmentedOptions::chosen, this, [this](int index) { emit modeChosen(NoteOptions::modes().at(index)); });
    // Brings the widgets into a consistent state before the first real values: no cards, the empty
    // text shown, the block box hidden and the create button without an action.
    setValues({});
}

// Every widget that depends on the values is set on each call, so the outcome does not hang on the
// previous one. Surplus cards are removed with deleteLater(), as a card's own tapped signal may be
// what led to this call, and deleting it at once would pull it away from under its running code.
void NewNotePanel::setValues(const Values &values)
{
    m_periodLine->setFullText(values.periodLabel);
    m_periods->setSelected(int(NoteOptions::periods().indexOf(values.period)));
    m_modes->setSelected(int(NoteOptions::modes().indexOf(values.mode)));
    // Counts the recordings listed for the period, not the ticked ones.
    m_count->setText(notes_texts::includedCount(values.visible.size()));

    // The cards are kept and handed new recordings, so a redraw keeps the list's scroll position and focus.
    while (m_cards.size() > values.visible.size())
        m_cards.takeLast()->deleteLater();
    while (m_cards.size() < values.visible.size()) {
        auto *card = new EligibleRecordingCard(m_scroll->widget());
        // The current number of cards is the index just behind the last card and before the
        // closing stretch.
        m_list->insertWidget(int(m_cards.size()), card);
        // The id is read from the card at the time of the tap. Capturing the id here would go
        // stale as soon as the card is handed another recording.
        connect(card, &EligibleRecordingCard::tapped, this, [this, card]() { emit toggled(card->recordingId()); });
        m_cards.append(card);
    }
    // Both lists have the same length by now. A selected id that is not among the visible
    // recordings simply has no card to tick.
    for (qsizetype i = 0; i < values.visible.size(); ++i) {
        m_cards.at(i)->setRecording(values.visible.at(i));
        m_cards.at(i)->setTicked(values.selectedIds.contains(values.visible.at(i).id()));
    }
    const bool any = !values.visible.isEmpty();
    m_scroll->setVisible(any);
    m_none->setVisible(!any);

    // The box needs both a closed gate and a reason; a gate closed without a reason shows only in
    // the button's label.
    const bool blocked = !values.mayCreate && values.blockReason;
    m_block->setVisible(blocked);
    m_blockText->setText(values.blockReason.value_or(QString()));

    // The closed gate wins over a running creation: with mayCreate false and creating true the
    // label is still membershipOnly().
    m_create->setLabel(!values.mayCreate ? notes_texts::membershipOnly()
                                         : (values.creating ? notes_texts::creating() : notes_texts::createFromSelection()));
    m_create->setAccessibleName(m_create->label());
    // Ticks play no part in this condition. When it fails, an empty action replaces the old one,
    // so createChosen is not emitted from an earlier state.
    const bool enabled = values.mayCreate && any && !values.creating;
    m_create->setAction(enabled ? ActionButton::Action([this]() { emit createChosen(); }) : ActionButton::Action());
}

QString NewNotePanel::countLine() const
{
    return m_count->text();
}

// Gives the whole text, even where the label has room for only part of it.
QString NewNotePanel::periodLine() const
{
    return m_periodLine->fullText();
}
