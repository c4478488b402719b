/*
 * Lays out the report and share buttons in a row and keeps the report button in step with the
 * pane's state. The state's recordingChanged signal drives refresh(), which sets that button's
 * visibility and label; a click on share goes through share() to the callback given by setOnShare.
 */
#include "features/workspace/presentation/widgets/detail/DetailFooterStandIn.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "theme/DetailStyle.h"
#include "widgets/DesktopOutlineButton.h"

#include <QHBoxLayout>

namespace st = theme::detail;

DetailFooterStandIn::DetailFooterStandIn(RecordingDetailState *state, QWidget *parent)
    : QWidget(parent), m_state(state),
      m_report(new DesktopOutlineButton(u(detail_texts::kSaveReport), {}, nullptr, this)),
      m_share(new DesktopOutlineButton(u(detail_texts::kShare), [this]() { share(); }, nullptr, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(st::FooterGap);
    m_report->setFixedWidth(st::FooterButtonWidth);
    m_share->setFixedWidth(st::FooterButtonWidth);
    row->addWidget(m_report);
    row->addWidget(m_share);
    row->addStretch(1);
    connect(state, &RecordingDetailState::recordingChanged, this, &DetailFooterStandIn::refresh);
    refresh();
}

void DetailFooterStandIn::refresh()
{
    const bool hasResult = m_state->recording() && m_state->recording()->hasAiResult();
    // A hidden button takes no room in the row, so without an AI result the share button moves to
    // the left edge.
    m_report->setVisible(hasResult);
    m_report->setLabel(u(m_state->savingReport() ? detail_texts::kSavingReport : detail_texts::kSaveReport));
}

// The callback is looked up at the click, so setOnShare may come after construction; without a
// recording or a callback the click does nothing.
void DetailFooterStandIn::share()
{
    const std::optional<DesktopCloudRecording> recording = m_state->recording();
    if (!recording || !m_onShare)
        return;
    // The workspace answers by showing its shares section, which retires this pane: nothing of it is touched after.
    const OnShare onShare = m_onShare;
    // Called through the local copy, since m_onShare goes with the widget if the call deletes it.
    onShare(RecordingDetailState::shareRequestFor(*recording));
}
