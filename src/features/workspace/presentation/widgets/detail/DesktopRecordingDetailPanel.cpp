#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/state/RecordingDetailServices.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/RecordingReport.h"
#include "features/workspace/presentation/state/TranscriptEditor.h"
#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/AiTabs.h"
#include "features/workspace/presentation/widgets/detail/DetailFooter.h"
#include "features/workspace/presentation/widgets/detail/DetailOverlayDialogs.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "features/workspace/presentation/widgets/detail/ExpandedRecordingDetailBook.h"
#include "features/workspace/presentation/widgets/detail/PlayerPreview.h"
#include "features/workspace/presentation/widgets/detail/RecordingInfo.h"
#include "features/workspace/presentation/widgets/detail/RecordingStatusPill.h"
#include "features/workspace/presentation/widgets/detail/TranscriptOverlayDialogs.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "theme/DetailStyle.h"
#include "widgets/ActionButton.h"
#include "widgets/CircleIconButton.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"
#include "widgets/Retirement.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace st = theme::detail;

DesktopRecordingDetailPanel::DesktopRecordingDetailPanel(std::shared_ptr<RecordingDetailServices> services,
                                                         OnShare onShare, QWidget *parent)
    : QWidget(parent), m_state(new RecordingDetailState(services, this)), m_suggestionServices(services->suggestions())
{
    auto *card = new QVBoxLayout(this);
    card->setContentsMargins(st::CardPadding, st::CardPadding, st::CardPadding, st::CardPadding);
    card->setSpacing(0);

    m_empty = new ThemedLabel(u(detail_texts::kNoRecording), theme::text::DetailEmpty, this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    card->addWidget(m_empty);

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st::SectionGap);
    auto *header = new QHBoxLayout;
    header->setSpacing(st::HeaderGap);
    m_title = new ElidedLabel(QString(), theme::text::DetailTitle, m_content);
    m_status = new RecordingStatusPill(m_content);
    m_expand = new CircleIconButton(Icons::Icon::Fullscreen, ai_result_texts::bookOpen(), theme::book::HeaderButton,
                                    [this]() { m_tasks.start(showExpandedDetail()); }, m_content);
    header->addWidget(m_title, 1);
    header->addWidget(m_status, 0, Qt::AlignVCenter);
    header->addWidget(m_expand, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_player = new PlayerPreview({.togglePlay = [this]() { m_state->togglePlay(); },
                                  .seekToRatio = [this](double ratio) { m_state->seekToRatio(ratio); },
                                  .step = [this](int direction) { stepPlayback(direction); }},
                                 m_content);
    column->addWidget(m_player);
    m_info = new RecordingInfo(m_content);
    column->addWidget(m_info);
    m_tabs = new AiTabs(m_state->tabIndex(), [this](int index) { m_state->setTabIndex(index); }, m_content);
    column->addWidget(m_tabs);
    m_tabPanel = new AiTabPanel(m_state, m_suggestionServices, m_content);
    column->addWidget(m_tabPanel, 1);
    m_footer = new DetailFooter(m_state, m_content);
    column->addWidget(m_footer);
    card->addWidget(m_content, 1);

    // The transcript's questions are this pane's dialogs: they close with it.
    m_state->transcript()->setDialogs(std::make_shared<TranscriptOverlayDialogs>(this));
    // So are the report's dialog and its messages; the share goes where the workspace says.
    m_state->report()->setDialogs(std::make_shared<DetailOverlayDialogs>(this));
    m_state->report()->setDialogContext(this);
    m_state->report()->setOnShare(std::move(onShare));

    connect(m_state, &RecordingDetailState::recordingChanged, this, &DesktopRecordingDetailPanel::showRecording);
    connect(m_state, &RecordingDetailState::audioChanged, this, &DesktopRecordingDetailPanel::showAudio);
    connect(m_state, &RecordingDetailState::positionChanged, this, &DesktopRecordingDetailPanel::showPosition);
    connect(m_state, &RecordingDetailState::tabIndexChanged, m_tabs, &AiTabs::setSelected);
    connect(m_tabPanel, &AiTabPanel::pagesMadeAnew, this, &DesktopRecordingDetailPanel::placeTabPanelInTabOrder);
    // Taken off the screen (a switch of section retires the section), the pane counts as gone at once: nothing
    // that resumes applies to it any more, though it is deleted only once the event that retired it is over.
    m_state->setShownCheck([pane = retirement::Live<DesktopRecordingDetailPanel>(this)]() { return bool(pane); });
    m_state->open(std::nullopt);
    showRecording();
    showAudio();
}

DesktopRecordingDetailPanel::~DesktopRecordingDetailPanel()
{
    // The book reads the state: it goes first. Then the state is closed before the children go, so its signals
    // reach nothing half-destroyed.
    if (m_book)
        OverlayHost::dismiss(m_book);
    m_state->close();
    disconnect(m_state, nullptr, this, nullptr);
}

void DesktopRecordingDetailPanel::setRecording(std::optional<DesktopCloudRecording> recording)
{
    m_state->setRecording(std::move(recording));
}

void DesktopRecordingDetailPanel::setOnShare(OnShare onShare)
{
    m_state->report()->setOnShare(std::move(onShare));
}

void DesktopRecordingDetailPanel::setOnDelete(OnDelete onDelete)
{
    m_footer->setOnDelete(std::move(onDelete));
}

void DesktopRecordingDetailPanel::setRegenerations(std::shared_ptr<SummaryRegenerations> regenerations)
{
    m_state->setRegenerations(std::move(regenerations));
}

const std::optional<DesktopCloudRecording> &DesktopRecordingDetailPanel::recording() const
{
    return m_state->recording();
}

int DesktopRecordingDetailPanel::openedRecordings() const
{
    return m_state->openedRecordings();
}

ExpandedRecordingDetailBook *DesktopRecordingDetailPanel::book() const
{
    return m_book;
}

QCoro::Task<> DesktopRecordingDetailPanel::showExpandedDetail()
{
    OverlayHost *host = OverlayHost::of(this);
    if (m_book || !host || !m_state->recording())
        co_return;
    auto *book = new ExpandedRecordingDetailBook(m_state, m_suggestionServices);
    m_book = book;
    // Owned by the pane: it closes, answering nothing, when the pane goes.
    OverlayHost::Options options;
    options.fill = ExpandedRecordingDetailBook::margins();
    QCoro::Task<std::optional<bool>> open = host->ask<bool>(book, this, options);
    (void)co_await std::move(open);
}

void DesktopRecordingDetailPanel::showRecording()
{
    const std::optional<DesktopCloudRecording> &r = m_state->recording();
    // The book is bound to its recording: it never shows or edits another under this one's title.
    if (m_book && (!r || !m_book->recording() || r->id() != m_book->recording()->id()))
        OverlayHost::dismiss(m_book);
    m_empty->setVisible(!r);
    m_content->setVisible(r.has_value());
    if (!r)
        return;
    m_title->setFullText(r->displayTitle());
    m_title->setAccessibleName(r->displayTitle());
    m_status->setLabel(r->statusLabel());
    m_player->setFileName(r->fileName());
    m_info->setRecording(*r);
}

void DesktopRecordingDetailPanel::showAudio()
{
    m_player->setAudio(m_state->loadingAudio(), m_state->isPlaying(), m_state->duration());
    showPosition();
}

void DesktopRecordingDetailPanel::showPosition()
{
    m_player->setPosition(m_state->position(), m_state->playbackRatio());
}

void DesktopRecordingDetailPanel::stepPlayback(int direction)
{
    m_state->stepPlayback(std::chrono::milliseconds(direction * st::KeyStepMs));
}

void DesktopRecordingDetailPanel::placeTabPanelInTabOrder()
{
    // Pages made anew join the window's Tab order at its end, after the footer and whatever follows the pane: Tab
    // goes from the last tab into the panel, and on from it to the footer, as they stand on screen.
    focus_ring::placeInTreeOrder(m_tabPanel);
}

void DesktopRecordingDetailPanel::paintEvent(QPaintEvent *)
{
    // SurfaceBg card inside a 1 px DetailBorder line, CardRadius corners
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::Color::DetailBorder), 1));
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::CardRadius, st::CardRadius);
}
