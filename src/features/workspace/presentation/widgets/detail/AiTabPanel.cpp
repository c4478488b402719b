/*
 * Follows the recording state and switches a stack between a spinner, an error with a retry
 * button, and the three result pages. The state's signals lead to refresh, showBars or showTab,
 * which read the current values from the state again rather than receive them. The pages are built
 * at the first usable result; later results either update them in place or, after a load or an
 * error, start them afresh. The summary page is the one that swaps its content, between an empty
 * card and a scrolling list, and showSummary decides which parts survive.
 */
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"
#include "features/workspace/presentation/widgets/detail/MindmapTabView.h"
#include "features/workspace/presentation/widgets/detail/RegenerateBar.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "theme/DetailStyle.h"
#include "widgets/Card.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/ProgressRing.h"
#include "widgets/Retirement.h"
#include "widgets/ThemedLabel.h"

#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace st = theme::aiTabs;

namespace {

// The values are indices into m_stack, so they must match the order in which the constructor adds
// its three pages.
enum Page { SpinnerPage, ErrorPage, PagesPage };

// The children may come without a parent; the new page adopts them, and equal stretches above and
// below hold them in the middle.
QWidget *centred(QWidget *parent, std::initializer_list<QWidget *> children)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(theme::detail::SectionGap);
    column->addStretch(1);
    for (QWidget *child : children) {
        child->setParent(page);
        column->addWidget(child, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

// A missing result and a result without blocks both give an empty list, so both lead to the empty
// card.
QList<DesktopAiSummaryBlock> blocksOf(const std::optional<DesktopCloudAiResult> &result)
{
    return result ? result->summaryBlocks() : QList<DesktopAiSummaryBlock>();
}

// What the related-information block reads: every block's text in order, without the titles.
QString suggestionText(const QList<DesktopAiSummaryBlock> &blocks)
{
    QStringList texts;
    texts.reserve(blocks.size());
    for (const DesktopAiSummaryBlock &block : blocks)
        texts << block.text();
    return texts.join(QLatin1Char('\n'));
}

enum class BarOf { Summary, Mindmap };

// Takes a snapshot of the state for one bar, so it has to be built again whenever the state
// changes. The callbacks keep the bare state pointer, and the state must therefore outlive the
// bars.
RegenerateBar::Inputs barInputs(RecordingDetailState *s, BarOf page)
{
    const std::optional<DesktopCloudAiResult> result = s->effectiveAiResult();
    const AiResultCut cut = result ? result->cut() : AiResultCut();
    // The conditional binds more loosely than ||, so the mind map's bar counts a cut in either its
    // structure or its picture. A cut transcript is added below for both bars.
    const bool pageCut = page == BarOf::Summary ? cut.summary : cut.mindmap || cut.picture;
    return {.canRegenerate = s->canRegenerate(),
            .running = s->regenerating(),
            .progress = s->regenPercent(),
            .regenerate = [s]() { s->regenerateSummary(); },
            .cancel = [s]() { s->cancelRegenerate(); },
            .templateLabel = s->templateLabel(),
            .templatePicked = s->selectedTemplate().has_value(),
            .pickTemplate = [s](QWidget *anchor) { s->pickSummaryTemplate(anchor); },
            .switchedFromLabel = s->switchedFromLabel(),
            .partShown = pageCut || s->transcriptCut()};
}

} // namespace

AiTabPanel::AiTabPanel(RecordingDetailState *state, DesktopSuggestionSection::Services suggestions, QWidget *parent)
    : QWidget(parent), m_state(state), m_suggestionServices(std::move(suggestions))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(st::PanelPadding, st::PanelPadding, st::PanelPadding, st::PanelPadding);
    m_spinner = new ProgressRing(theme::detail::Spinner);
    m_stack->addWidget(centred(this, {m_spinner}));

    m_error = new ThemedLabel(QString(), theme::text::DetailError);
    m_error->setTextFormat(Qt::PlainText);
    m_retry = new DesktopOutlineButton(u(detail_texts::kRetry), [this]() { m_state->loadAiResult(); });
    m_retry->setFixedWidth(theme::detail::FooterButtonWidth);
    m_errorPage = centred(this, {m_error, m_retry});
    m_stack->addWidget(m_errorPage);

    m_pagesHolder = new QWidget(this);
    auto *holder = new QVBoxLayout(m_pagesHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_pagesHolder);

    connect(state, &RecordingDetailState::aiChanged, this, &AiTabPanel::refresh);
    connect(state, &RecordingDetailState::recordingChanged, this, &AiTabPanel::refresh);
    connect(state, &RecordingDetailState::tabIndexChanged, this, &AiTabPanel::showTab);
    connect(state, &RecordingDetailState::regenChanged, this, &AiTabPanel::showBars);
    // An edit can empty the lines in effect, or fill them again: "재생성" follows.
    connect(state, &RecordingDetailState::transcriptChanged, this, &AiTabPanel::showBars);
    // The signals report only later changes, so the state as it is now is read once here.
    refresh();
}

AiTabPanel::Shown AiTabPanel::shown() const
{
    // refresh builds the pages before it brings up PagesPage, so before the first result this
    // falls through to the error or the spinner.
    if (m_stack->currentIndex() == PagesPage && m_transcript)
        return m_transcript->showsLines() ? Shown::Line : Shown::Empty;
    return m_stack->currentIndex() == ErrorPage ? Shown::Error : Shown::Spinner;
}

// Loading is tested first, then the error, then the result. The two early returns leave built
// pages untouched behind the spinner or the error and only mark them stale, so the next result
// knows to start them afresh.
void AiTabPanel::refresh()
{
    if (m_state->loadingAi()) {
        m_pagesStale = true;
        m_stack->setCurrentIndex(SpinnerPage);
        return;
    }
    if (m_state->aiError()) {
        m_pagesStale = true;
        m_error->setText(*m_state->aiError());
        m_error->setAccessibleName(*m_state->aiError());
        m_stack->setCurrentIndex(ErrorPage);
        return;
    }
    // For example, a first load that succeeds goes to buildPages, a second load to
    // startPagesAfresh, and an aiChanged without a load in between to showSummary, which keeps
    // what it can.
    if (!m_pages)
        buildPages();
    else if (m_pagesStale)
        startPagesAfresh();
    else
        showSummary();
    m_pagesStale = false;
    if (m_mindmapTab)
        m_mindmapTab->setResult(m_state->effectiveAiResult());
    showBars();
    showTab();
    m_stack->setCurrentIndex(PagesPage);
}

// The order of the addWidget calls sets the tab indices: transcript 0, summary 1, mind map 2.
// showSummary runs while m_mindmapTab is still null, which keeps it from emitting pagesMadeAnew,
// so a build emits the signal once, at its end.
void AiTabPanel::buildPages()
{
    ++m_pagesMade;
    m_pages = new QStackedWidget(m_pagesHolder);
    m_pagesHolder->layout()->addWidget(m_pages);

    m_transcript = new TranscriptPage(m_state, m_pages);
    m_pages->addWidget(m_transcript);

    m_summaryPage = new QWidget(m_pages);
    auto *summary = new QVBoxLayout(m_summaryPage);
    summary->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_summaryPage);
    showSummary();

    m_mindmapBar = new RegenerateBar(barInputs(m_state, BarOf::Mindmap));
    m_mindmapTab = new MindmapTabView(m_state->effectiveAiResult(), m_mindmapBar, m_pages);
    m_pages->addWidget(m_mindmapTab);
    Q_EMIT pagesMadeAnew();
}

void AiTabPanel::startPagesAfresh()
{
    // Kept rather than made again: on a 10,000-line meeting making them held the window at every choice. The
    // transcript page starts afresh by itself as a load begins.
    ++m_pagesMade;
    m_mindmapTab->startAfresh();
    showSummary(true);
}

// Picks the cheapest change that fits. The same form and recording is updated in place; the same
// form started afresh, or a list for another recording, gets a new summary view inside the kept
// list; only a switch between the empty card and the list replaces the whole content. Once there
// is content, exactly one of m_summaryEmpty and m_summaryView is set, and the tests rely on that
// to tell the form.
void AiTabPanel::showSummary(bool afresh)
{
    const std::optional<DesktopCloudAiResult> result = m_state->effectiveAiResult();
    const QList<DesktopAiSummaryBlock> blocks = blocksOf(result);
    const QString recordingId = m_state->recording() ? m_state->recording()->id() : QString();
    if (m_summaryContent) {
        // The same form for the same recording changes in place: the checklist and the request live on.
        if (!afresh && blocks.isEmpty() && m_summaryEmpty)
            return;
        if (!afresh && !blocks.isEmpty() && m_summaryView && m_summaryView->recordingId() == recordingId) {
            m_summaryView->setBlocks(blocks);
            m_suggestions->setText(suggestionText(blocks));
            return;
        }
        // Started afresh in the same form, the page is re-bound rather than made again (making the list, its bar
        // and its related-information block held a choice of a recording): the empty card holds nothing to start
        // afresh; the list gets a new summary, with the recording's checklist, at its top and asks for its
        // related information again.
        if (blocks.isEmpty() && m_summaryEmpty)
            return;
        if (!blocks.isEmpty() && m_summaryView) {
            retirement::retire(m_summaryView);
            m_summaryView = new DesktopSummaryView(recordingId, blocks, m_summaryList);
            // Index 0 puts the new view back above the related-information block, which stays in
            // the column.
            m_summaryInset->insertWidget(0, m_summaryView);
            m_suggestions->reload(suggestionText(blocks));
            m_summaryScroll->verticalScrollBar()->setValue(0);
            Q_EMIT pagesMadeAnew();
            return;
        }
        // Only a change of form gets here. All the pointers into the old content are cleared with
        // it, as showBars and the form tests above would otherwise use widgets that are on their
        // way out.
        retirement::retire(m_summaryContent);
        m_summaryContent = nullptr;
        m_summaryBar = nullptr;
        m_summaryView = nullptr;
        m_suggestions = nullptr;
        m_summaryEmpty = nullptr;
        m_summaryScroll = nullptr;
        m_summaryList = nullptr;
        m_summaryInset = nullptr;
    }
    // Made without a parent, because the form that will hold the bar is chosen just below.
    m_summaryBar = new RegenerateBar(barInputs(m_state, BarOf::Summary));
    if (blocks.isEmpty()) {
        m_summaryContent = new QWidget(m_summaryPage);
        auto *column = new QVBoxLayout(m_summaryContent);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_summaryBar->setParent(m_summaryContent);
        column->addWidget(m_summaryBar);
        m_summaryEmpty = new EmptyAiResult(EmptyAiResult::Card::Summary, m_summaryContent);
        column->addWidget(m_summaryEmpty, 1);
    } else {
        // One list: the bar scrolls away with the summary.
        auto *scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, m_summaryPage);
        auto *list = new QWidget;
        m_summaryScroll = scroll;
        m_summaryList = list;
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, st::PanelGap);
        column->setSpacing(st::PanelGap);
        m_summaryBar->setParent(list);
        column->addWidget(m_summaryBar);
        // A nested column, so that the side margins apply to the summary and the related
        // information while the bar keeps the full width.
        auto *inset = new QVBoxLayout;
        m_summaryInset = inset;
        inset->setContentsMargins(st::PanelGap, 0, st::PanelGap, 0);
        inset->setSpacing(st::PanelGap);
        m_summaryView = new DesktopSummaryView(recordingId, blocks, list);
        inset->addWidget(m_summaryView);
        m_suggestions = new DesktopSuggestionSection(suggestionText(blocks), m_suggestionServices, list);
        inset->addWidget(m_suggestions);
        column->addLayout(inset);
        // Takes up the spare height, so a short summary stays at the top.
        column->addStretch(1);
        scroll->setContent(list);
        m_summaryContent = scroll;
    }
    m_summaryPage->layout()->addWidget(m_summaryContent);
    if (m_mindmapTab)  // a summary page changed within built pages; a build reports itself
        Q_EMIT pagesMadeAnew();
}

// A regeneration or transcript signal can arrive before the pages exist, hence the null checks.
void AiTabPanel::showBars()
{
    if (m_summaryBar)
        m_summaryBar->setInputs(barInputs(m_state, BarOf::Summary));
    if (m_mindmapBar)
        m_mindmapBar->setInputs(barInputs(m_state, BarOf::Mindmap));
}

void AiTabPanel::showTab()
{
    // An index outside the pages goes to the nearest one: with three pages, -1 shows page 0 and 5
    // shows page 2. Before the first build there is nothing to switch, and refresh calls this
    // again afterwards.
    if (m_pages)
        m_pages->setCurrentIndex(std::clamp(m_state->tabIndex(), 0, m_pages->count() - 1));
}

void AiTabPanel::paintEvent(QPaintEvent *)
{
    // the white card with a Stroke hairline, PanelRadius corners
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Card::paint(p, QRectF(rect()), st::Panel);
}
