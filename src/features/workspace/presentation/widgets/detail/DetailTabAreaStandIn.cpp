/*
 * Switches one stacked layout between a spinner, an error with a retry button and the transcript
 * page, by the state of the AI result. aiChanged and recordingChanged both lead to refresh(),
 * which picks the page; shown() reads the choice back from the stack.
 */
#include "features/workspace/presentation/widgets/detail/DetailTabAreaStandIn.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "theme/DetailStyle.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/ProgressRing.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace st = theme::detail;

namespace {

// Takes the children over: they may be made without a parent, and the page owns them from here.
// The equal stretches above and below hold them at mid-height.
QWidget *centred(QWidget *parent, std::initializer_list<QWidget *> children)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st::SectionGap);
    column->addStretch(1);
    for (QWidget *child : children) {
        child->setParent(page);
        column->addWidget(child, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

} // namespace

DetailTabAreaStandIn::DetailTabAreaStandIn(RecordingDetailState *state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    m_stack = new QStackedLayout(this);
    m_spinner = new ProgressRing(st::Spinner);
    // The order of adding matters: the spinner must get index 0 and the error page index 1,
    // because refresh() and shown() convert between these indexes and Shown values.
    m_stack->addWidget(centred(this, {m_spinner}));

    m_error = new ThemedLabel(QString(), theme::text::DetailError);
    m_retry = new DesktopOutlineButton(u(detail_texts::kRetry), [this]() { m_state->loadAiResult(); });
    m_retry->setFixedWidth(st::FooterButtonWidth);
    m_errorPage = centred(this, {m_error, m_retry});
    m_stack->addWidget(m_errorPage);

    m_transcript = new TranscriptPage(state, this);
    m_stack->addWidget(m_transcript);

    connect(state, &RecordingDetailState::aiChanged, this, &DetailTabAreaStandIn::refresh);
    connect(state, &RecordingDetailState::recordingChanged, this, &DetailTabAreaStandIn::refresh);
    refresh();
}

DetailTabAreaStandIn::Shown DetailTabAreaStandIn::shown() const
{
    // The transcript page has index 2, which as a Shown would read Line even while the page has no
    // lines, so the page itself is asked.
    if (m_stack->currentWidget() == m_transcript)
        return m_transcript->showsLines() ? Shown::Line : Shown::Empty;
    return Shown(m_stack->currentIndex());
}

void DetailTabAreaStandIn::refresh()
{
    // Loading is tested before the error, so an error still held during a new load does not cover
    // the spinner.
    if (m_state->loadingAi()) {
        m_stack->setCurrentIndex(int(Shown::Spinner));
        return;
    }
    if (m_state->aiError()) {
        m_error->setText(*m_state->aiError());
        m_stack->setCurrentIndex(int(Shown::Error));
        return;
    }
    m_stack->setCurrentWidget(m_transcript);
}
