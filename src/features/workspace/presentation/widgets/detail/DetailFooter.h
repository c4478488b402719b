#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"

#include <QWidget>

#include <functional>

class DesktopOutlineButton;
class RecordingDetailState;

// The pane's footer row: "보고서 저장" for a recording with an AI result ("보고서 준비 중", disabled, while a report
// is being made), "공유", a gap, and at the right end "삭제" when the pane is given a way to delete.
class DetailFooter : public QWidget
{
    Q_OBJECT
public:
    using OnDelete = std::function<void(DesktopCloudRecording)>;

    explicit DetailFooter(RecordingDetailState *state, QWidget *parent = nullptr);

    /// Where "삭제" goes (its confirmation is the caller's); unset hides the button.
    void setOnDelete(OnDelete onDelete);

    [[nodiscard]] DesktopOutlineButton *reportButton() const { return m_report; }
    [[nodiscard]] DesktopOutlineButton *shareButton() const { return m_share; }
    [[nodiscard]] DesktopOutlineButton *deleteButton() const { return m_delete; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitButtons();
    void refresh();
    void deleteShown();

    RecordingDetailState *m_state;
    OnDelete m_onDelete;
    DesktopOutlineButton *m_report;
    DesktopOutlineButton *m_share;
    DesktopOutlineButton *m_delete;
};
