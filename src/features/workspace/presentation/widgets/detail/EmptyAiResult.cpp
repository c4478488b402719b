#include "features/workspace/presentation/widgets/detail/EmptyAiResult.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/TranscriptTexts.h"
#include "theme/TranscriptStyle.h"
#include "widgets/ThemedLabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace st = theme::transcript;

EmptyAiResult::EmptyAiResult(Card card, QWidget *parent)
    : EmptyAiResult(Icons::Icon::Subtitles, u(transcript_texts::kEmptyTitle), u(transcript_texts::kEmptyHint), parent)
{
    Q_UNUSED(card);
}

EmptyAiResult::EmptyAiResult(Icons::Icon icon, const QString &title, const QString &hint, QWidget *parent)
    : QWidget(parent), m_icon(icon)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(st::ListMargin, st::ListMargin, st::ListMargin, st::ListMargin);
    column->setSpacing(st::EmptyGap);
    column->addStretch(1);
    m_badge = new QWidget(this);
    m_badge->setFixedSize(st::EmptyBadge, st::EmptyBadge);
    column->addWidget(m_badge, 0, Qt::AlignHCenter);
    m_title = new ThemedLabel(title, theme::text::EmptyTitle, this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    m_hint = new ThemedLabel(hint, theme::text::EmptyHint, this);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setMaximumWidth(st::EmptyMaxWidth);
    column->addWidget(m_hint, 0, Qt::AlignHCenter);
    column->addStretch(1);
    setAccessibleName(title);
}

QString EmptyAiResult::title() const
{
    return m_title->text();
}

QString EmptyAiResult::hint() const
{
    return m_hint->text();
}

void EmptyAiResult::paintEvent(QPaintEvent *)
{
    // a MutedFill circle behind the badge's place with the icon in Hint at its centre
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(m_badge->geometry());
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::MutedFill));
    p.drawEllipse(badge);
    QRectF icon(0, 0, st::EmptyIcon, st::EmptyIcon);
    icon.moveCenter(badge.center());
    Icons::paint(p, m_icon, icon, theme::color(theme::Color::Hint));
}
