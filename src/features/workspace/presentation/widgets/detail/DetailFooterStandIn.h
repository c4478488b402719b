#pragma once

#include "features/workspace/domain/DesktopShareRequest.h"

#include <QWidget>

#include <functional>

class DesktopOutlineButton;
class RecordingDetailState;

// The pane's footer until the report and the share from the pane take its place: "보고서 저장" for a recording
// with an AI result (it makes no report yet), and "공유", which hands the recording's share request on.
class DetailFooterStandIn : public QWidget
{
    Q_OBJECT
public:
    using OnShare = std::function<void(DesktopShareRequest)>;

    DetailFooterStandIn(RecordingDetailState *state, QWidget *parent = nullptr);

    void setOnShare(OnShare onShare) { m_onShare = std::move(onShare); }
    [[nodiscard]] DesktopOutlineButton *reportButton() const { return m_report; }
    [[nodiscard]] DesktopOutlineButton *shareButton() const { return m_share; }

private:
    void refresh();
    void share();

    RecordingDetailState *m_state;
    OnShare m_onShare;
    DesktopOutlineButton *m_report;
    DesktopOutlineButton *m_share;
};
