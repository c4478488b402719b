#include "features/workspace/presentation/widgets/detail/DetailFooter.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/RecordingReport.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "theme/DetailStyle.h"
#include "widgets/DesktopOutlineButton.h"

#include <QHBoxLayout>

#include <algorithm>

namespace st = theme::detail;

DetailFooter::DetailFooter(RecordingDetailState *state, QWidget *parent)
    : QWidget(parent), m_state(state),
      m_report(new DesktopOutlineButton(u(detail_texts::kSaveReport), [state]() { state->report()->save(); }, nullptr,
                                        this)),
      m_share(new DesktopOutlineButton(u(detail_texts::kShare), [state]() { state->report()->share(); }, nullptr, this)),
      m_delete(new DesktopOutlineButton(u(detail_texts::kDeleteRecording), [this]() { deleteShown(); }, nullptr, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(st::FooterGap);
    row->addWidget(m_report);
    row->addWidget(m_share);
    row->addStretch(1);
    row->addWidget(m_delete);
    m_delete->setVisible(false);
    connect(state, &RecordingDetailState::recordingChanged, this, &DetailFooter::refresh);
    connect(state, &RecordingDetailState::savingReportChanged, this, &DetailFooter::refresh);
    refresh();
}

void DetailFooter::setOnDelete(OnDelete onDelete)
{
    m_onDelete = std::move(onDelete);
    m_delete->setVisible(bool(m_onDelete));
    fitButtons();
}

void DetailFooter::refresh()
{
    const bool hasResult = m_state->recording() && m_state->recording()->hasAiResult();
    const bool saving = m_state->savingReport();
    m_report->setVisible(hasResult);
    m_report->setLabel(u(saving ? detail_texts::kSavingReport : detail_texts::kSaveReport));
    m_report->setEnabled(!saving);
    fitButtons();
}

void DetailFooter::resizeEvent(QResizeEvent *)
{
    fitButtons();
}

// The buttons keep their width while the row has room for it, and share the row evenly, its gaps kept, when the
// pane is narrower: three of them at full width are wider than the pane at the design's size.
void DetailFooter::fitButtons()
{
    QList<DesktopOutlineButton *> shown;
    for (DesktopOutlineButton *button : {m_report, m_share, m_delete})
        if (!button->isHidden())
            shown << button;
    if (shown.isEmpty())
        return;
    const int count = int(shown.size());
    const int width = std::clamp((this->width() - count * st::FooterGap) / count, 1, st::FooterButtonWidth);
    bool changed = false;
    for (DesktopOutlineButton *button : shown)
        if (button->minimumWidth() != width || button->maximumWidth() != width) {
            button->setFixedWidth(width);
            changed = true;
        }
    // Placed at once, so a button just shown is where it is drawn before the next event comes.
    if (changed && layout())
        layout()->activate();
}

void DetailFooter::deleteShown()
{
    const std::optional<DesktopCloudRecording> recording = m_state->recording();
    if (!recording || !m_onDelete || !m_state->isOpen())
        return;
    // The deletion asks first and reloads the list after, which may hand this pane another recording: nothing of
    // the footer is touched after the call.
    const OnDelete onDelete = m_onDelete;
    onDelete(*recording);
}
