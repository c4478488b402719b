#include "features/workspace/presentation/widgets/detail/PlayButton.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "theme/DetailStyle.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/ProgressRing.h"

#include <QFocusEvent>
#include <QPainter>

namespace st = theme::detail;

PlayButton::PlayButton(QWidget *parent)
    : ActionButton(parent), m_spinner(new ProgressRing(st::PlaySpinner, theme::Color::Primary, this))
{
    setFixedSize(st::PlayButton, st::PlayButton);
    // A click leaves the focus here, so Space plays and pauses on from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    m_spinner->move((st::PlayButton - st::PlaySpinner) / 2, (st::PlayButton - st::PlaySpinner) / 2);
    m_spinner->hide();
    setState(false, false, {});
}

void PlayButton::setState(bool preparing, bool playing, Action toggle)
{
    // Told again on every read of the player: drawn again only when it looks different.
    const bool changed = preparing != m_preparing || playing != m_playing;
    m_preparing = preparing;
    m_playing = playing;
    // While the audio is prepared a press does nothing, but the button stays enabled: a disabled one would hand
    // its keyboard focus on to the waveform, and Space would no longer play once the audio is there.
    if (preparing)
        setAction([]() {});
    else
        setAction(std::move(toggle));
    if (preparing)
        unsetCursor();
    const QString name = u(preparing ? detail_texts::kPreparingAudio : playing ? detail_texts::kPause : detail_texts::kPlay);
    setAccessibleName(name);
    setToolTip(name);
    m_spinner->setVisible(preparing);
    if (changed)
        update();
}

QSize PlayButton::sizeHint() const
{
    return {st::PlayButton, st::PlayButton};
}

void PlayButton::paintEvent(QPaintEvent *)
{
    // a SurfaceBg circle; the PlayIcon play or pause mark in Primary at its centre (the spinner instead while
    // preparing); the focus ring around it for keyboard focus
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawEllipse(QRectF(rect()));
    if (!m_preparing) {
        QRectF box(0, 0, st::PlayIcon, st::PlayIcon);
        box.moveCenter(QRectF(rect()).center());
        Icons::paint(p, m_playing ? Icons::Icon::Pause : Icons::Icon::Play, box, theme::color(theme::Color::Primary));
    }
    if (focus_ring::shows(this))
        focus_ring::paint(p, QRectF(rect()), st::PlayButton / 2.0);
}
