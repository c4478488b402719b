#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "core/async/TaskSet.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/suggestions/DesktopSuggestionSection.h"

#include <QCoroTask>
#include <QPointer>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AiTabPanel;
class AiTabs;
class CircleIconButton;
class DetailFooter;
class ExpandedRecordingDetailBook;
class ElidedLabel;
class PlayerPreview;
class RecordingDetailServices;
class RecordingDetailState;
class RecordingInfo;
class RecordingStatusPill;
class SummaryRegenerations;
class ThemedLabel;

// The middle pane of the recordings section: one cloud recording with its title and status, the player strip,
// the info row, the AI-result tabs over their panel and the footer (report, share, delete), in a white card; the grey hint alone while no recording is chosen.
// It is handed the chosen recording on every refresh and keeps its state (RecordingDetailState) across them; it
// opens that state when made and closes it when it goes, which releases the audio.
class DesktopRecordingDetailPanel : public QWidget
{
    Q_OBJECT
public:
    using OnShare = std::function<void(DesktopShareRequest)>;
    using OnDelete = std::function<void(DesktopCloudRecording)>;

    DesktopRecordingDetailPanel(std::shared_ptr<RecordingDetailServices> services, OnShare onShare,
                                QWidget *parent = nullptr);
    ~DesktopRecordingDetailPanel() override;

    void setRecording(std::optional<DesktopCloudRecording> recording);
    void setOnShare(OnShare onShare);
    /// Where the footer's "삭제" goes (the workspace's deletion, which asks first); unset hides it.
    void setOnDelete(OnDelete onDelete);
    /// Where the pane's regenerations run (the workspace's keeper); unset: a keeper of the pane's own.
    void setRegenerations(std::shared_ptr<SummaryRegenerations> regenerations);

    [[nodiscard]] RecordingDetailState *state() const { return m_state; }
    [[nodiscard]] const std::optional<DesktopCloudRecording> &recording() const;
    /// Recordings of another id handed over so far: the pane starts its loads anew for each.
    [[nodiscard]] int openedRecordings() const;

    [[nodiscard]] ThemedLabel *emptyText() const { return m_empty; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] ElidedLabel *title() const { return m_title; }
    [[nodiscard]] RecordingStatusPill *statusPill() const { return m_status; }
    [[nodiscard]] PlayerPreview *player() const { return m_player; }
    [[nodiscard]] RecordingInfo *info() const { return m_info; }
    /// The header's "크게 보기".
    [[nodiscard]] CircleIconButton *expandButton() const { return m_expand; }
    /// The expanded book while it is open.
    [[nodiscard]] ExpandedRecordingDetailBook *book() const;
    /// Opens the book of the recording shown over the window; completes when it closed. A second call while it
    /// is open does nothing; it closes by itself when the pane shows another recording, or none, or goes.
    QCoro::Task<> showExpandedDetail();
    [[nodiscard]] AiTabs *tabs() const { return m_tabs; }
    [[nodiscard]] AiTabPanel *tabPanel() const { return m_tabPanel; }
    [[nodiscard]] DetailFooter *footer() const { return m_footer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showRecording();
    void showAudio();
    void showPosition();
    void stepPlayback(int direction);
    void placeTabPanelInTabOrder();

    RecordingDetailState *m_state;
    ThemedLabel *m_empty;
    QWidget *m_content;
    ElidedLabel *m_title;
    RecordingStatusPill *m_status;
    PlayerPreview *m_player;
    RecordingInfo *m_info;
    AiTabs *m_tabs;
    AiTabPanel *m_tabPanel;
    // The expanded book.
    CircleIconButton *m_expand;
    DesktopSuggestionSection::Services m_suggestionServices;
    QPointer<ExpandedRecordingDetailBook> m_book;
    async::TaskSet m_tasks;
    DetailFooter *m_footer;
};
