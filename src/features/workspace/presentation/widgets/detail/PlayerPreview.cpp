#include "features/workspace/presentation/widgets/detail/PlayerPreview.h"

#include "core/Utf8.h"
#include "features/workspace/domain/TranscriptTiming.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "features/workspace/presentation/widgets/detail/PlayButton.h"
#include "features/workspace/presentation/widgets/detail/Waveform.h"
#include "theme/DetailStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace st = theme::detail;

PlayerPreview::PlayerPreview(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)), m_play(new PlayButton(this)),
      m_position(new ThemedLabel(TranscriptTiming::formatDuration({}), theme::text::PlayerTime, this)),
      m_duration(new ThemedLabel(u(detail_texts::kUnknownDuration), theme::text::PlayerTime, this)),
      m_waveform(new Waveform({m_actions.seekToRatio, m_actions.step}, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(st::StripPaddingH, st::StripPaddingV, st::StripPaddingH, st::StripPaddingV);
    row->setSpacing(st::StripGap);
    row->addWidget(m_play, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(st::TimesGap);
    auto *times = new QHBoxLayout;
    times->setContentsMargins(0, 0, 0, 0);
    times->addWidget(m_position);
    times->addStretch(1);
    times->addWidget(m_duration);
    column->addLayout(times);
    column->addWidget(m_waveform);
    row->addLayout(column, 1);

    row->addWidget(new ThemedLabel(u(detail_texts::kSpeed), theme::text::PlayerTime, this), 0, Qt::AlignVCenter);
    setAudio(false, false, {});
}

void PlayerPreview::setFileName(const QString &fileName)
{
    m_seed = WaveformPainter::seedFor(fileName);
    m_waveform->setPainter(WaveformPainter(m_seed, m_ratio));
}

void PlayerPreview::setAudio(bool preparing, bool playing, std::chrono::milliseconds duration)
{
    m_play->setState(preparing, playing, m_actions.togglePlay);
    m_duration->setText(duration.count() > 0 ? TranscriptTiming::formatDuration(duration)
                                             : u(detail_texts::kUnknownDuration));
}

void PlayerPreview::setPosition(std::chrono::milliseconds position, double ratio)
{
    m_ratio = ratio;
    m_position->setText(TranscriptTiming::formatDuration(position));
    m_waveform->setPainter(WaveformPainter(m_seed, ratio));
}

QString PlayerPreview::positionText() const
{
    return m_position->text();
}

QString PlayerPreview::durationText() const
{
    return m_duration->text();
}

void PlayerPreview::paintEvent(QPaintEvent *)
{
    // the PlayerStripBg strip with StripRadius corners behind the row
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::PlayerStripBg));
    p.drawRoundedRect(QRectF(rect()), st::StripRadius, st::StripRadius);
}
