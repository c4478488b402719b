#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"

#include "features/workspace/presentation/widgets/recordings/RecordingDeleteButton.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "theme/RecordingsStyle.h"
#include "widgets/FocusRing.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace rs = theme::recordings;

RecordingCard::RecordingCard(QWidget *parent) : RecordingCard(false, parent) {}

RecordingCard::RecordingCard(bool compact, QWidget *parent)
    : TappableWidget(true, parent),
      m_compact(compact),
      m_title(compact ? new ElidedLabel(QString(), theme::text::CompactCardTitle, this)
                      : new ThemedLabel(QString(), theme::text::CardTitle, this)),
      m_subtitle(new ThemedLabel(QString(), compact ? theme::text::CompactCardSubtitle : theme::text::CardSubtitle, this)),
      m_delete(new RecordingDeleteButton(this)),
      m_fade(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int padH = compact ? rs::CompactCardPaddingH : rs::CardPaddingH;
    const int padV = compact ? rs::CompactCardPaddingV : rs::CardPaddingV;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(padH, padV, padH, padV);
    row->setSpacing(rs::DeleteGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(rs::CardLineGap);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    m_title->setWordWrap(!compact);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_delete->hide();
    connect(m_delete, &QAbstractButton::clicked, this, &RecordingCard::deleteChosen);
    m_fade->setDuration(rs::CardAnimationMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_dark = value.toDouble();
        update();
    });
    applyColors();
}

void RecordingCard::setContent(const QString &title, const QString &subtitle)
{
    m_fullTitle = title;
    if (m_compact)
        static_cast<ElidedLabel *>(m_title)->setFullText(title);
    else
        m_title->setText(title);
    m_subtitle->setText(subtitle);
}

QString RecordingCard::subtitle() const
{
    return m_subtitle->text();
}

void RecordingCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    applyColors();
    m_fade->stop();
    if (!isVisible()) {
        m_dark = selected ? 1 : 0;
        update();
        return;
    }
    m_fade->setStartValue(m_dark);
    m_fade->setEndValue(selected ? 1.0 : 0.0);
    m_fade->start();
}

void RecordingCard::setDeletable(bool deletable)
{
    m_delete->setVisible(deletable);
}

void RecordingCard::setSubtitleWraps(bool wraps)
{
    m_subtitle->setWordWrap(wraps);
    m_subtitle->setSizePolicy(wraps ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void RecordingCard::applyColors()
{
    m_title->setColor(m_selected ? theme::Color::OnPrimary : theme::text::CardTitle.color);
    m_subtitle->setColor(m_selected ? theme::Color::SubtitleOnDark : theme::text::CardSubtitle.color);
    m_delete->setOnDark(m_selected);
}

void RecordingCard::paintEvent(QPaintEvent *)
{
    // white card with a 1 px Stroke line fading into a Primary (near-black) card; CardRadius corners
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(box, rs::CardRadius, rs::CardRadius);
    if (m_dark > 0) {
        QColor dark = theme::color(theme::Color::Primary);
        dark.setAlphaF(float(m_dark));
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        p.drawRoundedRect(box, rs::CardRadius, rs::CardRadius);
    }
    if (hasFocus())
        focus_ring::paint(p, rect(), rs::CardRadius);
}
