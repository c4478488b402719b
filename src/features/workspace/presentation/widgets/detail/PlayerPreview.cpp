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

namespace {

// A time on the strip keeps its size until its text needs another: the position changes every second during
// playback, and so repaints only its own place on the strip, and moves no layout up to the window (a label's new
// text would otherwise ask the whole window to lay out again). It paints no patch of its own: on the canvas drawn
// at a scale, an opaque child's edge falls inside a pixel that its parent, left out under it, no longer fills, and
// the page's colour showed through as a line at each end of the time.
void keepToItself(ThemedLabel *time)
{
    time->setFixedSize(time->sizeHint());
}

void showTime(ThemedLabel *time, const QString &text)
{
    if (text == time->text())
        return;
    time->setText(text);
    if (time->sizeHint() != time->size())
        time->setFixedSize(time->sizeHint());
}

} // namespace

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
    keepToItself(m_position);
    keepToItself(m_duration);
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
    m_durationValue = duration;
    showTime(m_duration, duration.count() > 0 ? TranscriptTiming::formatDuration(duration)
                                              : u(detail_texts::kUnknownDuration));
    m_waveform->setPosition(m_positionValue, m_durationValue, detail_texts::reading(positionText(), durationText()));
}

void PlayerPreview::setPosition(std::chrono::milliseconds position, double ratio)
{
    m_ratio = ratio;
    m_positionValue = position;
    showTime(m_position, TranscriptTiming::formatDuration(position));
    m_waveform->setPainter(WaveformPainter(m_seed, ratio));
    m_waveform->setPosition(m_positionValue, m_durationValue, detail_texts::reading(positionText(), durationText()));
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
