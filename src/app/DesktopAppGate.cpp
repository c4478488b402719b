#include "app/DesktopAppGate.h"

#include "core/AppConstants.h"
#include "core/Frames.h"
#include "services/AppReleaseService.h"
#include "theme/Tokens.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"
#include "widgets/ProgressRing.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A phone-with-arrow "system update" glyph.
class UpdateIcon : public QWidget
{
public:
    explicit UpdateIcon(QWidget *parent) : QWidget(parent) { setFixedSize(theme::gate::IconSize, theme::gate::IconSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // a rounded device outline with a downward arrow inside, in the primary colour
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = width(), h = height();
        QPen pen(theme::color(theme::Color::Primary), w * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(w * 0.28, h * 0.08, w * 0.44, h * 0.84), w * 0.08, w * 0.08);
        p.drawLine(QPointF(w * 0.5, h * 0.3), QPointF(w * 0.5, h * 0.62));
        QPainterPath head;
        head.moveTo(w * 0.38, h * 0.52);
        head.lineTo(w * 0.5, h * 0.64);
        head.lineTo(w * 0.62, h * 0.52);
        p.drawPath(head);
    }
};

class ForcedUpdateCard : public QWidget
{
public:
    ForcedUpdateCard(const AppReleaseGate &rules, QWidget *parent) : QWidget(parent)
    {
        setFixedWidth(theme::gate::CardWidth);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(theme::gate::CardPadding, theme::gate::CardPadding, theme::gate::CardPadding,
                                   theme::gate::CardPadding);
        layout->setSpacing(theme::space::M);
        layout->addWidget(new UpdateIcon(this), 0, Qt::AlignHCenter);

        auto label = [this](const QString &text, const theme::TextStyle &style) {
            auto *l = new QLabel(text, this);
            l->setTextFormat(Qt::PlainText);
            l->setAlignment(Qt::AlignHCenter);
            l->setWordWrap(true);
            l->setFont(style.font());
            l->setStyleSheet(QStringLiteral("color:%1;").arg(theme::color(style.color).name()));
            return l;
        };
        layout->addWidget(label(QStringLiteral("업데이트가 필요합니다"), theme::text::TitleMedium));
        layout->addWidget(label(QStringLiteral("더 이상 사용할 수 없는 버전입니다.\n최신 버전을 받아 다시 실행해 주세요."),
                                theme::text::BodyMedium));
        layout->addSpacing(theme::space::S);

        auto *download = new QPushButton(QStringLiteral("최신 버전 다운로드"), this);
        download->setFixedHeight(theme::gate::ButtonHeight);
        download->setCursor(Qt::PointingHandCursor);
        download->setFont(theme::text::DialogButton.font());
        download->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:%3px;}")
                                    .arg(theme::color(theme::Color::Primary).name(),
                                         theme::color(theme::Color::OnPrimary).name())
                                    .arg(theme::radius::Button));
        const QString address = rules.downloadUrl;
        connect(download, &QPushButton::clicked, this, [address]() { (void)AppReleaseService::openDownload(address); });
        layout->addWidget(download);
        m_address = label(address, theme::text::SmallHint);
        layout->addWidget(m_address);
    }

    QLabel *m_address;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // white card, radius Card
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        p.drawRoundedRect(rect(), theme::radius::Card, theme::radius::Card);
    }
};

QWidget *forcedUpdateScreen(const AppReleaseGate &rules, QWidget *parent)
{
    auto *screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("forcedUpdateScreen"));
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
    QTimer::singleShot(0, this, [this]() { (void)check(); });
}

QWidget *DesktopAppGate::currentScreen() const
{
    return m_stack->currentWidget();
}

QCoro::Task<> DesktopAppGate::check()
{
    QPointer<DesktopAppGate> self = this;
    const std::optional<AppReleaseGate> rules = co_await m_fetch();
    if (!self)
        co_return;
    m_finished = true;
    m_rules = rules;
    m_forced = rules && compareAppVersion(QString::fromLatin1(app_constants::kAppVersion), rules->minSupportedVersion) < 0;
    QWidget *next = m_forced ? forcedUpdateScreen(*rules, this) : (m_behind = m_behindGate(this));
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
        (void)showOptionalUpdate();
}

void DesktopAppGate::showNotice()
{
    const AppReleaseGate &rules = *m_rules;
    const QString title = rules.noticeTitle && !rules.noticeTitle->isEmpty() ? *rules.noticeTitle : QStringLiteral("공지");
    auto *card = new DialogCard(title, rules.noticeBody.value_or(QString()));
    card->addButton(QStringLiteral("확인"), DialogCard::ButtonKind::Filled, true);
    // Nothing waits for the notice.
    if (OverlayHost *host = OverlayHost::of(this))
        (void)host->show(card, this);
    else
        delete card;
}

QCoro::Task<> DesktopAppGate::showOptionalUpdate()
{
    OverlayHost *host = OverlayHost::of(this);
    if (!host)
        co_return;
    auto *card = new DialogCard(QString::fromUtf8("새 버전이 있어요"),
                                QString::fromUtf8("새 버전이 출시되었습니다. 지금 업데이트해 주세요."));
    card->addButton(QString::fromUtf8("나중에"), DialogCard::ButtonKind::Text, false);
    card->addButton(QString::fromUtf8("지금 받기"), DialogCard::ButtonKind::Filled, true);
    const QString address = m_rules->downloadUrl;
    const QVariant answer = co_await host->show(card, this);
    if (answer.toBool())
        (void)AppReleaseService::openDownload(address);
}
