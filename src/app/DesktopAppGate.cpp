#include "app/DesktopAppGate.h"

#include "core/AppConstants.h"
#include "core/Frames.h"
#include "core/async/Completion.h"
#include "core/async/TaskSet.h"
#include "services/AppReleaseService.h"
#include "app/AppGateTexts.h"
#include "theme/DesktopTheme.h"
#include "theme/GateStyle.h"
#include "widgets/Card.h"
#include "widgets/DesktopButton.h"
#include "widgets/DialogCard.h"
#include "widgets/Icons.h"
#include "widgets/OverlayHost.h"
#include "widgets/ParagraphText.h"
#include "widgets/ProgressRing.h"
#include "widgets/ThemedLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The "system update" glyph: a device with a downward arrow.
class UpdateIcon : public QWidget
{
public:
    explicit UpdateIcon(QWidget *parent) : QWidget(parent) { setFixedSize(theme::gate::IconSize, theme::gate::IconSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // IconSize update icon in the primary colour
        QPainter p(this);
        Icons::paint(p, Icons::Icon::Update, rect(), theme::color(theme::Color::Primary));
    }
};

class ForcedUpdateCard : public Card
{
public:
    ForcedUpdateCard(const AppReleaseGate &rules, QWidget *parent) : Card(theme::style::Card, parent)
    {
        setFixedWidth(theme::gate::CardWidth);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(theme::gate::CardPadding, theme::gate::CardPadding, theme::gate::CardPadding,
                                   theme::gate::CardPadding);
        layout->setSpacing(theme::space::M);
        layout->addWidget(new UpdateIcon(this), 0, Qt::AlignHCenter);

        auto label = [this](const QString &text, const theme::TextStyle &style) {
            auto *l = new ThemedLabel(text, style, this);
            l->setAlignment(Qt::AlignHCenter);
            l->setWordWrap(true);
            return l;
        };
        layout->addWidget(label(gate_texts::forcedTitle(), theme::text::TitleMedium));
        layout->addWidget(label(gate_texts::forcedBody(), theme::text::BodyMedium));
        layout->addSpacing(theme::space::S);

        const QString address = rules.downloadUrl;
        auto *download = new DesktopButton(theme::gate::DownloadButton, gate_texts::download(),
                                           [this, address]() { m_downloads.start(AppReleaseService::openDownload(address)); }, this);
        layout->addWidget(download);
        // Its lines are as tall as the style's line height, so the descenders and the slashes of a long address
        // that wraps stay inside the card.
        m_address = new ParagraphText(address, theme::text::SmallHint, this);
        m_address->setAlignment(Qt::AlignHCenter);
        layout->addWidget(m_address);
    }

    ParagraphText *m_address;
    async::TaskSet m_downloads;  // the download page opening, ending with the card
};

QWidget *makeForcedUpdateScreen(const AppReleaseGate &rules, QWidget *parent)
{
    auto *screen = new QWidget(parent);
    auto *layout = new QGridLayout(screen);
    layout->addWidget(new ForcedUpdateCard(rules, screen), 0, 0, Qt::AlignCenter);
    return screen;
}

} // namespace

DesktopAppGate::DesktopAppGate(ScreenFactory behindGate, Fetch fetch, QWidget *parent)
    : QWidget(parent), m_behindGate(std::move(behindGate)), m_fetch(std::move(fetch)), m_stack(new QStackedLayout(this))
{
    if (!m_fetch)
        m_fetch = &AppReleaseService::fetch;
    auto *progress = new QWidget(this);
    auto *layout = new QGridLayout(progress);
    layout->addWidget(new ProgressRing(theme::gate::ProgressSize, theme::Color::Primary, progress), 0, 0, Qt::AlignCenter);
    m_stack->addWidget(progress);
    // Started once, from the event loop, as soon as the gate exists.
    QTimer::singleShot(0, this, [this]() { m_tasks.start(check()); });
}

QWidget *DesktopAppGate::currentScreen() const
{
    return m_stack->currentWidget();
}

QCoro::Task<> DesktopAppGate::check()
{
    QPointer<DesktopAppGate> self = this;
    // The rules are asked for once the window's first frame is on screen: making the backend client and starting
    // the call would otherwise hold that frame back, and an answer that came before it (a quick one, or no
    // network) would have its screen load the fonts, lay out its text and read its pictures first. The host
    // draws one frame of the hidden window and shows it then; a window never shown (an engine without one) is
    // not waited for past that.
    for (int frames = 0; frames < 2 && !firstFrameShown(); ++frames) {
        async::Completion<> drawn;
        runAfterNextFrame(this, [drawn]() mutable { drawn.complete(); });
        co_await drawn.wait();
        if (!self)
            co_return;
    }
    const std::optional<AppReleaseGate> rules = co_await m_fetch();
    if (!self)
        co_return;
    // The screens that follow have text; the fonts may still wait for the progress ring's frame on screen.
    registerPendingFonts();
    m_finished = true;
    m_rules = rules;
    m_forced = rules && compareAppVersion(QString::fromLatin1(app_constants::kAppVersion), rules->minSupportedVersion) < 0;
    QWidget *next = m_forced ? (m_forcedScreen = makeForcedUpdateScreen(*rules, this)) : (m_behind = m_behindGate(this));
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    Q_EMIT checkFinished();
    if (!m_forced && rules)
        runAfterNextFrame(this, [this]() { chooseDialog(); });
}

void DesktopAppGate::chooseDialog()
{
    const AppReleaseGate &rules = *m_rules;
    const bool hasTitle = rules.noticeTitle && !rules.noticeTitle->isEmpty();
    const bool hasBody = rules.noticeBody && !rules.noticeBody->isEmpty();
    if (rules.noticeActive && (hasTitle || hasBody)) {
        showNotice();
        return;
    }
    if (compareAppVersion(QString::fromLatin1(app_constants::kAppVersion), rules.latestVersion) < 0)
        m_tasks.start(showOptionalUpdate());
}

void DesktopAppGate::showNotice()
{
    const AppReleaseGate &rules = *m_rules;
    const QString title = rules.noticeTitle && !rules.noticeTitle->isEmpty() ? *rules.noticeTitle : gate_texts::noticeTitle();
    auto *card = new DialogCard(title, rules.noticeBody.value_or(QString()));
    card->addButton(gate_texts::ok(), DialogCard::ButtonKind::Filled, true);
    // Nothing waits for the notice.
    if (OverlayHost *host = OverlayHost::of(this))
        host->open(card, this);
    else
        delete card;
}

QCoro::Task<> DesktopAppGate::showOptionalUpdate()
{
    OverlayHost *host = OverlayHost::of(this);
    if (!host)
        co_return;
    auto *card = new DialogCard(gate_texts::offerTitle(), gate_texts::offerBody());
    card->addButton(gate_texts::later(), DialogCard::ButtonKind::Text, false);
    card->addButton(gate_texts::getNow(), DialogCard::ButtonKind::Filled, true);
    const QString address = m_rules->downloadUrl;
    const std::optional<bool> answer = co_await host->ask<bool>(card, this);
    if (answer.value_or(false))
        (void)co_await AppReleaseService::openDownload(address);
}
