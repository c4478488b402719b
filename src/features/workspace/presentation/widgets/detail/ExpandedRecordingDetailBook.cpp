#include "features/workspace/presentation/widgets/detail/ExpandedRecordingDetailBook.h"

#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"
#include "features/workspace/presentation/widgets/detail/ExpandedMindmapBlock.h"
#include "features/workspace/presentation/widgets/detail/InfoNotice.h"
#include "features/workspace/presentation/widgets/detail/PlayerPreview.h"
#include "features/workspace/presentation/widgets/detail/RecordingStatusPill.h"
#include "features/workspace/presentation/widgets/detail/RegenerateBar.h"
#include "features/workspace/presentation/widgets/detail/TranscriptLineList.h"
#include "features/workspace/presentation/widgets/detail/TranscriptPage.h"
#include "features/workspace/presentation/widgets/detail/TranscriptResult.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/regenerate/RegenerateTexts.h"
#include "theme/DetailStyle.h"
#include "widgets/Card.h"
#include "widgets/CircleIconButton.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/OverlayHost.h"
#include "widgets/ProgressRing.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace st = theme::book;

namespace {

enum Shown { SpinnerShown, ContentShown };

// A page's heading with its grey subtitle on the same baseline: the heading whole, the subtitle cut to one line in
// the room left beside it.
QWidget *headingRow(const QString &heading, const QString &subtitle, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(st::HeadingGap);
    auto *title = new ThemedLabel(heading, st::Heading, row);
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *sub = new ElidedLabel(subtitle, st::Subtitle, row);
    layout->addWidget(title, 0, Qt::AlignBottom);
    layout->addWidget(sub, 1, Qt::AlignBottom);
    return row;
}

QWidget *spinnerPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new ProgressRing(theme::detail::Spinner, theme::Color::Primary, page), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QString suggestionText(const QList<DesktopAiSummaryBlock> &blocks)
{
    QStringList texts;
    for (const DesktopAiSummaryBlock &block : blocks)
        texts << block.text();
    return texts.join(QLatin1Char('\n'));
}

// A page's ground: white on the left, pale blue-grey on the right. It fills itself, so the spread under it paints
// only the rules.
class PageGround : public QWidget
{
public:
    PageGround(theme::Color ground, QWidget *parent) : QWidget(parent), m_ground(ground)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), theme::color(m_ground));
    }

private:
    theme::Color m_ground;
};

// The two pages side by side on the rule colour, which shows under the header and between them. It paints every
// pixel it covers, so Qt draws nothing under it again when something beneath the book changes (the pane's player
// and transcript follow playback behind it).
class Spread : public QWidget
{
public:
    explicit Spread(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), theme::color(theme::Color::Stroke));
    }
};

// The bordered white box the transcript stands in.
class Box : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Card::paint(p, QRectF(rect()), st::Box);
    }
};

} // namespace

ExpandedRecordingDetailBook::ExpandedRecordingDetailBook(RecordingDetailState *state,
                                                         DesktopSuggestionSection::Services suggestions,
                                                         QWidget *parent)
    : QWidget(parent), m_state(state), m_suggestionServices(std::move(suggestions)),
      m_recording(state->recording())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(st::HeaderHeight);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(st::HeaderPaddingH, 0, st::HeaderPaddingH, 0);
    headerRow->setSpacing(st::HeaderGap);
    const QString title = m_recording ? m_recording->displayTitle() : QString();
    m_title = new ElidedLabel(title, st::Title, header);
    m_title->setAccessibleName(title);
    auto *pill = new RecordingStatusPill(header);
    pill->setLabel(m_recording ? m_recording->statusLabel() : QString());
    m_close = new CircleIconButton(Icons::Icon::Close, ai_result_texts::bookClose(), st::HeaderButton,
                                   [this]() { OverlayHost::dismiss(this); }, header);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(pill, 0, Qt::AlignVCenter);
    headerRow->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addWidget(header);

    auto *spread = new Spread(this);
    auto *pages = new QHBoxLayout(spread);
    pages->setContentsMargins(0, st::Rule, 0, 0);
    pages->setSpacing(st::Rule);
    pages->addWidget(makeTranscriptPage(spread), 1);
    pages->addWidget(makeResultPage(spread), 1);
    column->addWidget(spread, 1);

    // The audio and the position come with their own signals: a poll that only moved the position tells the play
    // button nothing (it was handed its state, name, tooltip and cursor again four times a second).
    connect(state, &RecordingDetailState::expandedRefresh, this, &ExpandedRecordingDetailBook::showBar);
    connect(state, &RecordingDetailState::audioChanged, this, &ExpandedRecordingDetailBook::showAudio);
    connect(state, &RecordingDetailState::positionChanged, this, &ExpandedRecordingDetailBook::showPosition);
    connect(state, &RecordingDetailState::regenChanged, this, &ExpandedRecordingDetailBook::showBar);
    connect(state, &RecordingDetailState::aiChanged, this, &ExpandedRecordingDetailBook::showResult);
    showAudio();
    showBar();
    showResult();
}

QMargins ExpandedRecordingDetailBook::margins()
{
    return {st::MarginH, st::MarginV, st::MarginH, st::MarginV};
}

QWidget *ExpandedRecordingDetailBook::makeTranscriptPage(QWidget *parent)
{
    auto *page = new PageGround(theme::Color::SurfaceBg, parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(st::PagePadding, st::PagePadding, st::PagePadding, st::PagePadding);
    column->setSpacing(st::PageGap);
    column->addWidget(headingRow(ai_result_texts::bookTranscriptHeading(), ai_result_texts::bookTranscriptSubtitle(),
                                 page));
    RecordingDetailState *s = m_state;
    m_player = new PlayerPreview({.togglePlay = [s]() { s->togglePlay(); },
                                  .seekToRatio = [s](double ratio) { s->seekToRatio(ratio); },
                                  .step = {}},
                                 page);
    m_player->setFileName(m_recording ? m_recording->fileName() : QString());
    column->addWidget(m_player);
    auto *box = new Box(page);
    m_transcriptStack = new QStackedLayout(box);
    m_transcriptStack->setContentsMargins(1, 1, 1, 1);
    m_transcriptStack->addWidget(spinnerPage(box));
    // The pane's transcript through views of its own: the same lines, names and operations.
    m_transcript = new TranscriptPage(m_state, box);
    m_transcriptStack->addWidget(m_transcript);
    // The lines paint the box under them themselves (white, its edge and rounded lower corners drawn as the box
    // draws them over the white page), so that following playback moves what they show rather than drawing the
    // box, the page and every line in view again at each frame. What moves lies above the lower corners, where the
    // box looks the same at every height.
    TranscriptLineList *lines = m_transcript->result()->list();
    // The corners' antialiasing reaches a pixel past their radius; elsewhere the box is white inside its one-pixel
    // edge, drawn so without the rounded outline's cost.
    const int corner = st::Box.radius + 2;
    auto boxInLines = [box, lines]() { return QRect(-lines->viewport()->mapTo(box, QPoint(0, 0)), box->size()); };
    lines->setGround({.paint = [boxInLines, corner](QPainter &p, const QRect &area) {
                          // SurfaceBg inside the box's Stroke edge; its corners as the box draws them
                          const QRect b = boxInLines();
                          QRegion corners;
                          for (const QPoint &at : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()})
                              corners += QRect(std::clamp(at.x() - corner + 1, b.left(), b.right()),
                                               std::clamp(at.y() - corner + 1, b.top(), b.bottom()), corner, corner);
                          p.fillRect(area, theme::color(theme::Color::SurfaceBg));
                          const QColor edge = theme::color(*st::Box.stroke);
                          const QRegion edges = (QRegion(b) - b.adjusted(1, 1, -1, -1) - corners) & area;
                          for (const QRect &line : edges)
                              p.fillRect(line, edge);
                          corners &= area;
                          if (corners.isEmpty())
                              return;
                          p.save();
                          p.setClipRegion(corners, Qt::IntersectClip);
                          Card::paint(p, QRectF(b), st::Box);
                          p.restore();
                      },
                      .uniform = [boxInLines, corner]() { return boxInLines().adjusted(0, corner, 0, -corner); }});
    column->addWidget(box, 1);
    return page;
}

QWidget *ExpandedRecordingDetailBook::makeResultPage(QWidget *parent)
{
    auto *page = new PageGround(theme::Color::BookResultBg, parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(st::PagePadding, st::PagePadding, st::PagePadding, st::PagePadding);
    column->setSpacing(st::PageGap);
    column->addWidget(headingRow(ai_result_texts::bookResultHeading(), ai_result_texts::bookResultSubtitle(), page));
    // Only ever running: the book starts no run and picks no template.
    RecordingDetailState *s = m_state;
    m_bar = new RegenerateBar({.canRegenerate = false,
                               .running = true,
                               .progress = 0,
                               .regenerate = {},
                               .cancel = [s]() { s->cancelRegenerate(); },
                               .templateLabel = regenerate_texts::chipBasic(),
                               .templatePicked = false,
                               .pickTemplate = {},
                               .switchedFromLabel = std::nullopt},
                              page);
    column->addWidget(m_bar);
    auto *holder = new QWidget(page);
    m_resultStack = new QStackedLayout(holder);
    m_resultStack->setContentsMargins(0, 0, 0, 0);
    m_resultStack->addWidget(spinnerPage(holder));
    auto *scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, holder);
    m_resultList = new QWidget;
    auto *list = new QVBoxLayout(m_resultList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(st::PageGap);
    list->addStretch(1);
    scroll->setContent(m_resultList);
    m_resultStack->addWidget(scroll);
    column->addWidget(holder, 1);
    return page;
}

InfoNotice *ExpandedRecordingDetailBook::cutNotice() const
{
    return m_cutNotice && !m_cutNotice->isHidden() ? m_cutNotice : nullptr;
}

bool ExpandedRecordingDetailBook::showsSpinner() const
{
    return m_resultStack->currentIndex() == SpinnerShown;
}

void ExpandedRecordingDetailBook::showAudio()
{
    m_player->setAudio(m_state->loadingAudio(), m_state->isPlaying(), m_state->duration());
    showPosition();
}

void ExpandedRecordingDetailBook::showPosition()
{
    m_player->setPosition(m_state->position(), m_state->playbackRatio());
}

void ExpandedRecordingDetailBook::showBar()
{
    const bool running = m_state->regenerating();
    if (running) {
        RecordingDetailState *s = m_state;
        m_bar->setInputs({.canRegenerate = false,
                          .running = true,
                          .progress = m_state->regenPercent(),
                          .regenerate = {},
                          .cancel = [s]() { s->cancelRegenerate(); },
                          .templateLabel = regenerate_texts::chipBasic(),
                          .templatePicked = false,
                          .pickTemplate = {},
                          .switchedFromLabel = std::nullopt});
    }
    m_bar->setVisible(running);
}

void ExpandedRecordingDetailBook::showResult()
{
    const bool loading = m_state->loadingAi();
    m_transcriptStack->setCurrentIndex(loading ? SpinnerShown : ContentShown);
    m_resultStack->setCurrentIndex(loading ? SpinnerShown : ContentShown);
    if (loading)
        return;
    // The book is not told of a failed load: it shows whatever result the pane holds.
    const std::optional<DesktopCloudAiResult> result = m_state->effectiveAiResult();
    const QList<DesktopAiSummaryBlock> blocks = result ? result->summaryBlocks() : QList<DesktopAiSummaryBlock>();
    const QString recordingId = m_recording ? m_recording->id() : QString();
    auto *list = static_cast<QVBoxLayout *>(m_resultList->layout());
    if (!m_resultShown) {
        m_resultShown = true;
        m_cutNotice = new InfoNotice(ai_result_texts::resultCut(), m_resultList);
        m_summaryEmpty = new EmptyAiResult(EmptyAiResult::Card::Summary, m_resultList);
        m_summaryEmpty->setFixedHeight(st::SummaryEmptyHeight);
        m_summaryView = new DesktopSummaryView(recordingId, blocks, m_resultList);
        m_mindmap = new ExpandedMindmapBlock(result, m_resultList);
        m_suggestions = new DesktopSuggestionSection(suggestionText(blocks), m_suggestionServices, m_resultList);
        list->insertWidget(0, m_cutNotice);
        list->insertWidget(1, m_summaryEmpty);
        list->insertWidget(2, m_summaryView);
        list->insertWidget(3, m_mindmap);
        list->insertWidget(4, m_suggestions);
        m_shownImage = result ? result->mindmapImageBase64() : std::nullopt;
    } else {
        m_summaryView->setBlocks(blocks);
        m_suggestions->setText(blocks.isEmpty() ? QString() : suggestionText(blocks));
        // Handed on only when the picture changed: every hand-over decodes it again.
        const std::optional<QString> image = result ? result->mindmapImageBase64() : std::nullopt;
        if (image != m_shownImage || !result) {
            m_shownImage = image;
            m_mindmap->setResult(result);
        }
    }
    const AiResultCut cut = result ? result->cut() : AiResultCut();
    m_cutNotice->setVisible(cut.summary || cut.mindmap || cut.picture);
    m_summaryEmpty->setVisible(blocks.isEmpty());
    m_summaryView->setVisible(!blocks.isEmpty());
    m_suggestions->setVisible(!blocks.isEmpty());
}

void ExpandedRecordingDetailBook::paintEvent(QPaintEvent *)
{
    // the light grey sheet, Radius corners, over Stroke; the spread covers all below the header
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::Stroke));
    p.drawRoundedRect(QRectF(rect()), st::Radius, st::Radius);
    p.setBrush(theme::color(theme::Color::LegalBg));
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -(height() - st::HeaderHeight)), st::Radius, st::Radius);
    p.fillRect(QRectF(0, st::Radius, width(), st::HeaderHeight - st::Radius), theme::color(theme::Color::LegalBg));
}
