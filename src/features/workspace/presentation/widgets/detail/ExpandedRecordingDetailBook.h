#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "features/workspace/suggestions/DesktopSuggestionSection.h"

#include <QMargins>
#include <QWidget>

#include <optional>

class CircleIconButton;
class DesktopSummaryView;
class ElidedLabel;
class EmptyAiResult;
class ExpandedMindmapBlock;
class InfoNotice;
class PlayerPreview;
class ProgressRing;
class QStackedLayout;
class RecordingDetailState;
class RegenerateBar;
class TranscriptPage;

// One recording as an open book over the window, opened from the pane's "크게 보기": on the left "재생과 전사"
// (the player and the transcript, the playing line highlighted), on the right "요약과 마인드맵" (the running
// regenerate bar while a run goes, the summary, the mind map and the related information). It holds nothing of its
// own but the mind map's mode: it shows the pane's state through views of its own and hands every action to the
// state's operations, so an edit in the book is the pane's edit. It follows the state's expandedRefresh and
// positionChanged signals; the header keeps the recording it was opened with (the pane closes the book when it
// shows another one).
class ExpandedRecordingDetailBook : public QWidget
{
    Q_OBJECT
public:
    ExpandedRecordingDetailBook(RecordingDetailState *state, DesktopSuggestionSection::Services suggestions,
                                QWidget *parent = nullptr);

    /// Kept free on each side of the window.
    [[nodiscard]] static QMargins margins();

    /// The recording the book was opened with.
    [[nodiscard]] const std::optional<DesktopCloudRecording> &recording() const { return m_recording; }
    [[nodiscard]] ElidedLabel *title() const { return m_title; }
    [[nodiscard]] CircleIconButton *closeButton() const { return m_close; }
    [[nodiscard]] PlayerPreview *player() const { return m_player; }
    [[nodiscard]] TranscriptPage *transcript() const { return m_transcript; }
    /// Shown only while a regeneration runs.
    [[nodiscard]] RegenerateBar *runningBar() const { return m_bar; }
    /// Null while the result has no summary blocks (then summaryEmpty() is shown).
    [[nodiscard]] DesktopSummaryView *summaryView() const { return m_summaryView; }
    [[nodiscard]] EmptyAiResult *summaryEmpty() const { return m_summaryEmpty; }
    [[nodiscard]] ExpandedMindmapBlock *mindmap() const { return m_mindmap; }
    [[nodiscard]] DesktopSuggestionSection *suggestions() const { return m_suggestions; }
    /// Over the summary and the mind map while either was read only in part; null while not shown.
    [[nodiscard]] InfoNotice *cutNotice() const;
    /// Whether the result page shows its spinner (the AI result loads).
    [[nodiscard]] bool showsSpinner() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QWidget *makeTranscriptPage(QWidget *parent);
    [[nodiscard]] QWidget *makeResultPage(QWidget *parent);
    void showAudio();
    void showPosition();
    void showBar();
    void showResult();

    RecordingDetailState *m_state;
    DesktopSuggestionSection::Services m_suggestionServices;
    std::optional<DesktopCloudRecording> m_recording;
    ElidedLabel *m_title = nullptr;
    CircleIconButton *m_close = nullptr;
    PlayerPreview *m_player = nullptr;
    QStackedLayout *m_transcriptStack = nullptr;
    TranscriptPage *m_transcript = nullptr;
    RegenerateBar *m_bar = nullptr;
    QStackedLayout *m_resultStack = nullptr;
    QWidget *m_resultList = nullptr;
    DesktopSummaryView *m_summaryView = nullptr;
    EmptyAiResult *m_summaryEmpty = nullptr;
    ExpandedMindmapBlock *m_mindmap = nullptr;
    DesktopSuggestionSection *m_suggestions = nullptr;
    InfoNotice *m_cutNotice = nullptr;
    std::optional<QString> m_shownImage;
    bool m_resultShown = false;
};
