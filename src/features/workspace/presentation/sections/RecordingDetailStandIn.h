#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/presentation/sections/SectionStandIn.h"

#include <functional>
#include <optional>

class DesktopOutlineButton;

// Stands in for the recording detail pane: it takes what that pane takes (the recording, none while the list is
// empty, and where a share goes) and shows the recording's title, with one share action.
class RecordingDetailStandIn : public SectionStandIn
{
    Q_OBJECT
public:
    using OnShare = std::function<void(DesktopShareRequest)>;

    explicit RecordingDetailStandIn(OnShare onShare, QWidget *parent = nullptr);

    void setOnShare(OnShare onShare) { m_onShare = std::move(onShare); }
    void setRecording(std::optional<DesktopCloudRecording> recording);
    [[nodiscard]] const std::optional<DesktopCloudRecording> &recording() const { return m_recording; }
    /// Recordings of another id handed over so far: the pane proper starts its loads anew for each.
    [[nodiscard]] int openedRecordings() const { return m_opened; }
    [[nodiscard]] DesktopOutlineButton *shareButton() const { return m_share; }

private:
    void share();

    OnShare m_onShare;
    std::optional<DesktopCloudRecording> m_recording;
    DesktopOutlineButton *m_share;
    int m_opened = 0;
};
