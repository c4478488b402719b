/*
 * Shows the title of the recording handed over and turns a press of the share button into a share
 * request. Setting a recording fills the heading and arms the button; the press then reads the
 * recording and the callback held at that moment, so a callback replaced in between takes effect
 * without arming the button again.
 */
#include "features/workspace/presentation/sections/RecordingDetailStandIn.h"

#include "features/workspace/presentation/WorkspaceTexts.h"
#include "widgets/DesktopOutlineButton.h"
#include "core/DisplayText.h"

#include <QLabel>
#include <QVBoxLayout>

RecordingDetailStandIn::RecordingDetailStandIn(OnShare onShare, QWidget *parent)
    : SectionStandIn(QString(), parent), m_onShare(std::move(onShare))
{
    m_share = new DesktopOutlineButton(u(workspace_texts::kShare), {}, nullptr, this);
    column()->addWidget(m_share, 0, Qt::AlignLeft);
    column()->addStretch(1);
    m_share->hide();
}

void RecordingDetailStandIn::setRecording(std::optional<DesktopCloudRecording> recording)
{
    // Worked out before the member is overwritten. The same id handed over again, say with a new
    // title, is no other recording: the run none, A, A, B, none, B counts three openings, as going
    // back to none isn't counted.
    const bool other = recording.has_value() != m_recording.has_value()
                       || (recording && m_recording && recording->id() != m_recording->id());
    m_recording = std::move(recording);
    if (other && m_recording)
        ++m_opened;
    heading()->setText(m_recording ? DisplayText::forCard(m_recording->displayTitle()) : QString());
    m_share->setVisible(m_recording.has_value());
    m_share->setAction(m_recording ? DesktopOutlineButton::Action([this]() { share(); }) : DesktopOutlineButton::Action());
}

void RecordingDetailStandIn::share()
{
    // The callback may be unset even while a recording is shown; the press then does nothing.
    if (!m_recording || !m_onShare)
        return;
    const DesktopCloudRecording &r = *m_recording;
    DesktopShareRequest::Fields f;
    f.sourceType = DesktopShareSourceType::recording;
    f.sourceId = r.id();
    f.title = r.displayTitle();
    f.subtitle = QStringList{r.recordedAt().toString(QStringLiteral("yyyy.MM.dd HH:mm")),
                             QString::number(r.sizeBytes()), r.statusLabel()}
                     .join(QStringLiteral(" · "));
    f.hasAiResult = r.hasAiResult();
    m_onShare(DesktopShareRequest(f));
}
