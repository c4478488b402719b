#pragma once

#include "features/workspace/suggestions/DesktopSuggestionSection.h"

#include <QWidget>

class ContentScrollArea;
class DesktopOutlineButton;
class DesktopSummaryView;
class EmptyAiResult;
class MindmapTabView;
class ProgressRing;
class QStackedLayout;
class QStackedWidget;
class QVBoxLayout;
class RecordingDetailState;
class RegenerateBar;
class ThemedLabel;
class TranscriptPage;

// The white card under the AI-result tabs, bound to the pane's state. While the AI result loads: a spinner.
// After a failed load: the error and "다시 시도". Otherwise the three pages in a QStackedWidget, the one at the
// state's tab index shown: the transcript (TranscriptPage), the summary (the regenerate bar, DesktopSummaryView
// and the related-information block, all in one scrolling list; the bar over the empty card without blocks) and
// the mind map (MindmapTabView under a bar of its own).
//
// The pages are made once and kept. When the panel leaves the loading or the error case they start afresh, as new
// ones would: the transcript scrolled to the top with its search closed, the summary list at its top with a new
// summary (the recording's checklist) and its related-information request started again, the mind map on the
// picture with the structure's first branch alone open. A tab switch, a regeneration's result or a transcript
// edit keeps them (scroll positions, the mind map's mode, the checklist and the related-information request live
// on). The bars change in place.
class AiTabPanel : public QWidget
{
    Q_OBJECT
public:
    AiTabPanel(RecordingDetailState *state, DesktopSuggestionSection::Services suggestions, QWidget *parent = nullptr);

    /// What the panel shows: Line or Empty for the pages (the transcript page's lines or its empty card).
    enum class Shown { Spinner, Error, Line, Empty };
    [[nodiscard]] Shown shown() const;
    /// How many times the pages started: made, or started afresh after a load.
    [[nodiscard]] int pagesMade() const { return m_pagesMade; }

    [[nodiscard]] DesktopOutlineButton *retryButton() const { return m_retry; }
    [[nodiscard]] QStackedWidget *pages() const { return m_pages; }
    [[nodiscard]] TranscriptPage *transcript() const { return m_transcript; }
    [[nodiscard]] RegenerateBar *summaryBar() const { return m_summaryBar; }
    [[nodiscard]] RegenerateBar *mindmapBar() const { return m_mindmapBar; }
    /// Null while the summary page shows its empty card.
    [[nodiscard]] DesktopSummaryView *summaryView() const { return m_summaryView; }
    [[nodiscard]] DesktopSuggestionSection *suggestions() const { return m_suggestions; }
    [[nodiscard]] EmptyAiResult *summaryEmpty() const { return m_summaryEmpty; }
    [[nodiscard]] MindmapTabView *mindmapTab() const { return m_mindmapTab; }

Q_SIGNALS:
    /// Pages or a page's content were made anew: their controls came last in the window's Tab order.
    void pagesMadeAnew();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void buildPages();
    void startPagesAfresh();
    void showSummary(bool afresh = false);
    void showBars();
    void showTab();

    RecordingDetailState *m_state;
    DesktopSuggestionSection::Services m_suggestionServices;
    QStackedLayout *m_stack;
    ProgressRing *m_spinner;
    QWidget *m_errorPage;
    ThemedLabel *m_error;
    DesktopOutlineButton *m_retry;
    QWidget *m_pagesHolder;
    QStackedWidget *m_pages = nullptr;
    TranscriptPage *m_transcript = nullptr;
    QWidget *m_summaryPage = nullptr;
    QWidget *m_summaryContent = nullptr;
    /// The list form's scroll area, its content and the column the summary and the related information share.
    ContentScrollArea *m_summaryScroll = nullptr;
    QWidget *m_summaryList = nullptr;
    QVBoxLayout *m_summaryInset = nullptr;
    RegenerateBar *m_summaryBar = nullptr;
    DesktopSummaryView *m_summaryView = nullptr;
    DesktopSuggestionSection *m_suggestions = nullptr;
    EmptyAiResult *m_summaryEmpty = nullptr;
    MindmapTabView *m_mindmapTab = nullptr;
    RegenerateBar *m_mindmapBar = nullptr;
    int m_pagesMade = 0;
    /// The pages show what came before a load or a failed one: the next result starts them afresh.
    bool m_pagesStale = false;
};
