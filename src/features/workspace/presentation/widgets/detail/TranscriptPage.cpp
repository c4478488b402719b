/*
 * Switches the transcript tab between an empty card and the page of lines with its speaker roster.
 * The page stores no lines itself: on the state's signals it reads everything anew and pushes it
 * into the roster and the list. What the user does goes the other way, through callbacks into the
 * state and its editor. The only thing it remembers is the id of the recording shown, to tell
 * another recording from a change in the same one.
 */
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"

#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"
#include "features/workspace/presentation/widgets/detail/InfoNotice.h"
#include "features/workspace/presentation/widgets/detail/SpeakerRoster.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "theme/TranscriptStyle.h"

#include <QAbstractButton>
#include <QHash>
#include <QStackedLayout>
#include <QVBoxLayout>

TranscriptPage::TranscriptPage(RecordingDetailState *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    m_stack = new QStackedLayout(this);
    // The first widget added to a stacked layout becomes its current one, so the empty card stands
    // until refresh() finds lines.
    m_empty = new EmptyAiResult(EmptyAiResult::Card::Transcript, this);
    m_stack->addWidget(m_empty);

    // The callbacks below hold the state and the editor as bare pointers, so both must be alive
    // whenever a callback can run.
    TranscriptEditor *editor = state->transcript();
    m_roster = new SpeakerRoster({.toggle = [editor](const QString &speaker) { editor->toggleSpeakerHidden(speaker); },
                                  .rename = [editor](const QString &speaker) { editor->renameSpeaker(speaker); },
                                  .add = [editor]() { editor->addSpeaker(); }});
    m_result = new TranscriptResult({.seek = [state](std::chrono::milliseconds start) { state->seekTo(start); },
                                     .edit = [editor](int index) { editor->editSegment(index); },
                                     .remove = [editor](int index) { editor->deleteSegment(index); },
                                     .merge = [editor](int dragged, int target) { editor->mergeLines(dragged, target); },
                                     .reassign = [editor](int index) { editor->reassignSpeaker(index); },
                                     .undoMerge = [editor]() { editor->undoLastMerge(); }},
                                    m_roster, this);
    m_linesPage = new QWidget(this);
    auto *column = new QVBoxLayout(m_linesPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_cutNotice = new InfoNotice(ai_result_texts::resultCut(), m_linesPage);
    // Hidden explicitly, so that showing the page does not bring the notice up with it, and
    // cutNotice() answers null until a refresh finds the transcript cut.
    m_cutNotice->hide();
    auto *noticeRow = new QVBoxLayout;
    // The margin belongs to the notice's row alone; the column has none, so the list reaches the
    // page's edges.
    noticeRow->setContentsMargins(theme::transcript::ListMargin, theme::transcript::ListMargin,
                                  theme::transcript::ListMargin, 0);
    noticeRow->addWidget(m_cutNotice);
    column->addLayout(noticeRow);
    m_result->setParent(m_linesPage);
    column->addWidget(m_result, 1);
    m_stack->addWidget(m_linesPage);
    // The search button lies over the roster's head line: the hint stops short of it.
    m_roster->reserveHeadRight(m_result->searchButton()->width() + theme::transcript::SearchButtonRight +
                               theme::transcript::RosterHeadGap);

    connect(state, &RecordingDetailState::recordingChanged, this, &TranscriptPage::recordingChanged);
    connect(state, &RecordingDetailState::aiChanged, this, &TranscriptPage::refresh);
    connect(state, &RecordingDetailState::transcriptChanged, this, &TranscriptPage::refresh);
    // A change of the current segment goes straight to the list, without the full rebuild
    // refresh() does.
    connect(state, &RecordingDetailState::currentSegmentChanged, m_result, &TranscriptResult::setCurrentIndex);
    // Signals sent before these connections were made are lost, so the state is read once here,
    // after all the widgets exist.
    recordingChanged();
}

bool TranscriptPage::showsLines() const
{
    return m_stack->currentWidget() == m_linesPage;
}

InfoNotice *TranscriptPage::cutNotice() const
{
    // isHidden() asks about the notice's own flag, not whether it is on screen: a notice that is
    // set is returned even while the page itself is not shown.
    return m_cutNotice->isHidden() ? nullptr : m_cutNotice;
}

void TranscriptPage::recordingChanged()
{
    std::optional<QString> id;
    if (m_state->recording())
        id = m_state->recording()->id();
    // Going from no recording to one, or back, counts as a change too, as an empty id differs from
    // any set one. The signal for the same recording skips the fresh start and only refreshes.
    if (id != m_recordingId) {
        m_recordingId = id;
        m_result->startAfresh();
    }
    refresh();
}

void TranscriptPage::refresh()
{
    // A load puts other lines in place: they are shown as a first showing, as a page made for them would be.
    if (m_state->loadingAi())
        m_result->startAfresh();
    TranscriptResult::Values values;
    values.lines = m_state->linesInEffect();
    if (values.lines.isEmpty()) {
        // While a load runs, the pane and the book show their spinner in place of this page: the empty card waits
        // for the load's outcome. Shown at each choice only to be replaced, it laid the page out twice.
        if (!m_state->loadingAi())
            m_stack->setCurrentWidget(m_empty);
        // The roster, the notice and the list keep their former values here; they are replaced at
        // the next refresh that finds lines.
        return;
    }
    const TranscriptEditor *editor = m_state->transcript();
    // The roster's order once per change, not once per row.
    const QStringList speakers = editor->distinctSpeakers();
    QHash<QString, QColor> colors;
    QList<SpeakerRoster::Speaker> roster;
    for (int i = 0; i < speakers.size(); ++i) {
        // The colour follows the place in the list: if the first speaker drops out, the second
        // moves from paletteColor(1) to paletteColor(0).
        const QColor color = TranscriptEditor::paletteColor(i);
        // Keyed by the speaker as the lines hold it, not by the displayed name, so two speakers
        // shown under one name keep their own colours.
        colors.insert(speakers[i], color);
        roster.append({speakers[i], editor->speakerDisplay(speakers[i]), color,
                       m_state->hiddenSpeakers().contains(speakers[i])});
    }
    const DesktopTranscriptOverrideStore::SpeakerNames names = m_state->speakerNames();
    // Both functions capture copies, because the list may call them after this method has
    // returned. They answer from this moment's names and colours until the next refresh replaces
    // them.
    values.speakerDisplay = [names](const QString &speaker) { return TranscriptEditor::displayIn(names, speaker); };
    values.speakerColor = [colors](const QString &speaker) {
        // A speaker outside the roster gets the colour for index -1.
        return colors.value(speaker, TranscriptEditor::paletteColor(-1));
    };
    values.hiddenSpeakers = m_state->hiddenSpeakers();
    values.currentIndex = m_state->currentSegmentIndex();
    values.mergeUndoIndex = editor->mergeUndoIndex();
    const bool cut = m_state->transcriptCut();
    // One flag governs both the lines and the roster, so a cut transcript is closed to editing in
    // both and carries the notice.
    values.editable = !cut;
    m_roster->setSpeakers(roster, !cut);
    m_cutNotice->setVisible(cut);
    m_stack->setCurrentWidget(m_linesPage);
    // The values are moved away here and must not be read below this call.
    m_result->setValues(std::move(values));
    m_result->orderTabStops();
}
