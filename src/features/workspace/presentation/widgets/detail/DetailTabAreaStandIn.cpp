#include "features/workspace/presentation/widgets/detail/DetailTabAreaStandIn.h"

#include "core/Utf8.h"
#include "features/workspace/domain/TranscriptTiming.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "theme/DetailStyle.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/ProgressRing.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace st = theme::detail;

namespace {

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

QString speakerShown(const RecordingDetailState &state, const QString &speaker)
{
    for (const auto &[id, name] : state.speakerNames())
        if (id == speaker && !name.trimmed().isEmpty())
            return name;
    return speaker;
}

} // namespace

DetailTabAreaStandIn::DetailTabAreaStandIn(RecordingDetailState *state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    m_stack = new QStackedLayout(this);
    m_spinner = new ProgressRing(st::Spinner);
    m_stack->addWidget(centred(this, {m_spinner}));

    m_error = new ThemedLabel(QString(), theme::text::DetailError);
    m_retry = new DesktopOutlineButton(u(detail_texts::kRetry), [this]() { m_state->loadAiResult(); });
    m_retry->setFixedWidth(st::FooterButtonWidth);
    m_errorPage = centred(this, {m_error, m_retry});
    m_stack->addWidget(m_errorPage);

    m_linePage = new QWidget(this);
    auto *line = new QVBoxLayout(m_linePage);
    line->setContentsMargins(st::LineBoxPadding, st::LineBoxPadding, st::LineBoxPadding, st::LineBoxPadding);
    line->setSpacing(st::LineGap);
    auto *meta = new QHBoxLayout;
    meta->setSpacing(st::HeaderGap);
    m_start = new ThemedLabel(QString(), theme::text::LineMeta, m_linePage);
    m_speaker = new ThemedLabel(QString(), theme::text::LineMeta, m_linePage);
    meta->addWidget(m_start);
    meta->addWidget(m_speaker);
    meta->addStretch(1);
    line->addLayout(meta);
    m_text = new ThemedLabel(QString(), theme::text::LineText, m_linePage);
    m_text->setWordWrap(true);
    line->addWidget(m_text);
    line->addStretch(1);
    m_stack->addWidget(m_linePage);

    m_empty = new ThemedLabel(QString(), theme::text::DetailEmpty);
    m_stack->addWidget(centred(this, {m_empty}));

    connect(state, &RecordingDetailState::aiChanged, this, &DetailTabAreaStandIn::refresh);
    connect(state, &RecordingDetailState::recordingChanged, this, &DetailTabAreaStandIn::refresh);
    connect(state, &RecordingDetailState::currentSegmentChanged, this, &DetailTabAreaStandIn::showLine);
    refresh();
}

DetailTabAreaStandIn::Shown DetailTabAreaStandIn::shown() const
{
    return Shown(m_stack->currentIndex());
}

void DetailTabAreaStandIn::refresh()
{
    if (m_state->loadingAi()) {
        m_stack->setCurrentIndex(int(Shown::Spinner));
        return;
    }
    if (m_state->aiError()) {
        m_error->setText(*m_state->aiError());
        m_stack->setCurrentIndex(int(Shown::Error));
        return;
    }
    showLine();
}

void DetailTabAreaStandIn::showLine()
{
    if (m_state->loadingAi() || m_state->aiError())
        return;
    const RecordingDetailState::Lines lines = m_state->linesInEffect();
    const int index = m_state->currentSegmentIndex();
    if (index < 0 || index >= lines.size()) {
        const bool noResult = m_state->recording() && !m_state->recording()->hasAiResult();
        m_empty->setText(u(noResult ? detail_texts::kNoAiResult : detail_texts::kNoTranscript));
        m_stack->setCurrentIndex(int(Shown::Empty));
        return;
    }
    const DesktopAiTranscriptSegment &current = lines[index];
    m_start->setText(TranscriptTiming::formatDuration(current.start()));
    m_speaker->setText(speakerShown(*m_state, current.speaker()));
    m_text->setText(current.text());
    m_linePage->setAccessibleName(m_start->text() + QLatin1Char(' ') + m_speaker->text() + QLatin1Char(' ') + m_text->text());
    m_stack->setCurrentIndex(int(Shown::Line));
}

QString DetailTabAreaStandIn::lineStart() const
{
    return shown() == Shown::Line ? m_start->text() : QString();
}

QString DetailTabAreaStandIn::lineSpeaker() const
{
    return shown() == Shown::Line ? m_speaker->text() : QString();
}

QString DetailTabAreaStandIn::lineText() const
{
    return shown() == Shown::Line ? m_text->text() : QString();
}

QString DetailTabAreaStandIn::emptyText() const
{
    return shown() == Shown::Empty ? m_empty->text() : QString();
}
