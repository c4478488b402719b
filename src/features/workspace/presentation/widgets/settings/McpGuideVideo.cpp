/*
 * Writes a guide clip from the app's assets to a file, opens it in a VideoPlayerView and surrounds
 * that view with controls, a spinner, an end screen and a failure text. The state goes from
 * Loading to Ready or Failed; Ready can still turn into Failed, and Failed is final. Signals of
 * the view arrive in onMediaStatus, setFailed and refresh, and refresh derives what the child
 * widgets show from the state, the view and m_atEnd. User input runs the other way: the click
 * layers, buttons, keys and slider act on the view only while the state is Ready. m_atEnd
 * remembers that the clip ran out, and seeking or restarting clears it.
 */
#include "features/workspace/presentation/widgets/settings/McpGuideVideo.h"

#include "VideoPlayerPlugin.h"
#include "core/Clock.h"
#include "engine/Engine.h"
#include "features/workspace/data/GuideVideoFile.h"
#include "features/workspace/presentation/widgets/settings/SettingsTexts.h"
#include "features/workspace/presentation/widgets/shell/RoundIconButton.h"
#include "theme/GuideStyle.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/ProgressRing.h"
#include "widgets/ThemedLabel.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

namespace gd = theme::guide;

// Gives nothing when no engine is running or the file does not open. An empty file gives an empty
// array, which start() treats as a failure as well.
std::optional<QByteArray> engineAsset(const QString &asset)
{
    const engine::Engine *running = engine::Engine::current();
    if (!running)
        return std::nullopt;
    QFile file(running->assetPath(asset));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// One icon of the line set, drawn in a fixed square: the replay button's mark, the end screen's check.
class IconMark : public QWidget
{
public:
    IconMark(Icons::Icon icon, int size, theme::Color color, QWidget *parent = nullptr)
        : QWidget(parent), m_icon(icon), m_color(color)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Icons::paint(p, m_icon, QRectF(rect()), theme::color(m_color));
    }

private:
    Icons::Icon m_icon;
    // Kept as a theme colour and resolved in each paintEvent, so a repaint uses the theme's
    // current value.
    theme::Color m_color;
};

class ReplayButton : public DesktopButtonBase
{
public:
    ReplayButton(const QString &label, Action action, QWidget *parent)
        : DesktopButtonBase(theme::style::VideoReplayButton, label, std::move(action),
                            new IconMark(Icons::Icon::Replay, gd::ReplayIcon, theme::Color::Primary), parent)
    { }
};

// A transparent layer over the picture: a click on it runs the action (play, pause or start again) and gives the
// player the focus, so Space and the arrows go on from there.
class ClickLayer : public QWidget
{
public:
    ClickLayer(std::function<void()> action, QWidget *parent) : QWidget(parent), m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Other buttons are dropped without ignore(), so the press ends here and is not passed on
        // to the player.
        if (event->button() != Qt::LeftButton || !isEnabled())
            return;
        // Relies on the layer being a direct child of the player. The focus moves before the
        // action runs, because the action may hide this layer.
        if (QWidget *player = parentWidget())
            player->setFocus(Qt::MouseFocusReason);
        m_action();
    }

private:
    std::function<void()> m_action;
};

// The end screen: the picture darkened, a check, two lines and the button that starts the clip again. A click
// anywhere on it starts again too.
class FinishOverlay : public ClickLayer
{
public:
    // The callback is copied into the base, not moved, because the replay button below needs it
    // too.
    FinishOverlay(std::function<void()> restart, QWidget *parent) : ClickLayer(restart, parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setSpacing(gd::FinishGap);
        column->addStretch(1);
        column->addWidget(new IconMark(Icons::Icon::Check, gd::FinishMark, theme::Color::OnVideo, this), 0,
                          Qt::AlignHCenter);
        column->addWidget(new ThemedLabel(settings_texts::videoFinished(), theme::text::VideoFinishTitle, this), 0,
                          Qt::AlignHCenter);
        column->addWidget(new ThemedLabel(settings_texts::videoFinishedLine(), theme::text::VideoFinishLine, this), 0,
                          Qt::AlignHCenter);
        // Adds to the layout's own spacing, so the button stands farther from the text than the
        // lines stand from each other.
        column->addSpacing(gd::FinishGap);
        m_button = new ReplayButton(settings_texts::watchAgainFromStart(), restart, this);
        column->addWidget(m_button, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }

    [[nodiscard]] QWidget *button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // VideoFinishScrim over the whole picture, inside its VideoRadius corners
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::VideoFinishScrim));
        p.drawRoundedRect(QRectF(rect()), gd::VideoRadius, gd::VideoRadius);
    }

private:
    QWidget *m_button;
};

// The position slider, with the focus ring round its groove for the keyboard.
class GuideSlider : public QSlider
{
public:
    explicit GuideSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(settings_texts::guideVideo());
        // The slider's range is in milliseconds, so both steps are millisecond counts.
        setSingleStep(int(gd::SeekStep.count()));
        setPageStep(int(gd::SeekPage.count()));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // the platform's slider; the focus ring round it for the keyboard
        QSlider::paintEvent(event);
        if (!focus_ring::shows(this))
            return;
        QPainter p(this);
        focus_ring::paint(p, rect(), height() / 2.0);
    }
};

} // namespace

// An aspect ratio of zero or less falls back to 16:9; heightForWidth() divides by it, so it must
// stay positive.
McpGuideVideo::McpGuideVideo(const QString &asset, double aspectRatio, Services services, QWidget *parent)
    : QWidget(parent), m_aspect(aspectRatio > 0 ? aspectRatio : 16.0 / 9.0),
      m_spinner(new ProgressRing(gd::Spinner, theme::Color::OnVideo, this)),
      m_clickLayer(new ClickLayer([this]() { toggle(); }, this)),
      m_finish(new FinishOverlay([this]() { restart(); }, this)), m_controls(new QWidget(this)),
      m_toggle(new RoundIconButton(Icons::Icon::Play, settings_texts::play(),
                                   {gd::PlayButton, gd::PlayIcon, theme::Color::Heading, theme::Color::MutedFill},
                                   m_controls)),
      m_slider(new GuideSlider(m_controls)), m_time(new ThemedLabel(QString(), theme::text::VideoTime, m_controls)),
      m_failedLabel(new ThemedLabel(settings_texts::videoFailed(), theme::text::VideoFailed, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The player itself takes the focus (a dialog showing it starts there): Space plays and pauses, the arrows
    // seek.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(settings_texts::guideVideo());
    // The cast is sound because the initializer above created a FinishOverlay. The member is a
    // plain QWidget since that class exists only in this source file.
    m_replay = static_cast<FinishOverlay *>(m_finish)->button();
    auto *row = new QHBoxLayout(m_controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gd::ControlGap);
    row->addWidget(m_toggle);
    row->addWidget(m_slider, 1);
    row->addWidget(m_time);
    // Reserves room for a full time text, so the slider beside it does not shrink when the first
    // text replaces the empty one.
    m_time->setMinimumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("00:00 / 00:00")) + 2);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_failedLabel->setAlignment(Qt::AlignCenter);
    m_failedLabel->setWordWrap(true);
    m_failedLabel->hide();
    connect(m_toggle, &QAbstractButton::clicked, this, &McpGuideVideo::toggle);
    // Dragging seeks; a click on the groove moves the handle by a page step, which seeks the same way.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) {
        if (m_view && m_state == State::Ready) {
            // Without this, position() would go on answering the clip's full length and refresh()
            // would put the handle back at the end.
            m_atEnd = false;
            m_view->setPosition(value);
        }
    });
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        // SliderMove is left out because a drag already arrives through sliderMoved and would
        // otherwise seek twice.
        if (action != QAbstractSlider::SliderMove && m_view && m_state == State::Ready) {
            m_atEnd = false;
            // Qt emits actionTriggered after changing sliderPosition but before value follows, so
            // value() would still give the old place here.
            m_view->setPosition(m_slider->sliderPosition());
        }
    });
    // Comes after all children exist, since start() stacks the view against the spinner and a
    // failure refreshes every control. It can fail right here, before a caller is able to connect
    // to stateChanged, so a creator has to read state() as well.
    start(asset, services);
    refresh();
}

McpGuideVideo::~McpGuideVideo()
{
    if (m_view) {
        // The view is a child and outlives this destructor's body. Cutting its signals before
        // stop() keeps a late one from reaching refresh() while the player is being torn down.
        m_view->disconnect(this);
        m_view->stop();
    }
}

// Reads the bytes, puts them into a file and opens that file. Missing bytes, empty bytes and a
// file that could not be placed all end in setFailed() before any view is created, so m_view can
// stay null for good.
void McpGuideVideo::start(const QString &asset, const Services &services)
{
    const std::optional<QByteArray> bytes = services.readAsset ? services.readAsset(asset) : engineAsset(asset);
    const QString folder = services.folder.isEmpty() ? GuideVideoFile::defaultFolder() : services.folder;
    const std::optional<QString> path =
        bytes && !bytes->isEmpty() ? GuideVideoFile::place(folder, asset, *bytes) : std::nullopt;
    if (!path) {
        setFailed();
        return;
    }
    m_filePath = *path;
    m_view = new video_player::VideoPlayerView(this);
    m_view->setCornerRadius(gd::VideoRadius);
    // A new child lies on top of its siblings. The spinner was created first, so going under it
    // puts the view below the click layer and the end screen too, which must receive the clicks.
    m_view->stackUnder(m_spinner);
    m_view->show();
    using View = video_player::VideoPlayerView;
    connect(m_view, &View::statusChanged, this, &McpGuideVideo::onMediaStatus);
    connect(m_view, &View::failed, this, &McpGuideVideo::setFailed);
    connect(m_view, &View::positionChanged, this, &McpGuideVideo::refresh);
    connect(m_view, &View::durationChanged, this, &McpGuideVideo::refresh);
    connect(m_view, &View::playbackStateChanged, this, &McpGuideVideo::refresh);
    // Covers a view that reports neither success nor failure. The state check keeps a late timeout
    // from failing a clip that has already opened.
    m_openLimit = Clock::instance().startTimer(gd::OpenLimit, false, this, [this]() {
        if (m_state == State::Loading)
            setFailed();
    });
    // Opened last, with the signals connected and the limit running, so that even an immediate
    // status report is handled.
    m_view->setFile(m_filePath);
}

void McpGuideVideo::onMediaStatus()
{
    if (!m_view)
        return;
    using Status = video_player::VideoPlayerView::Status;
    switch (m_view->status()) {
    case Status::Loaded:
    case Status::Buffered:
        // Only the first of these reports starts playback. A later one, such as Buffered after a
        // seek, must not start a clip that the user has paused.
        if (m_state == State::Loading)
            setReady();
        break;
    case Status::Ended:
        // Some backends put the position back to 0 when they stop at the end: the clip still counts as ended.
        m_atEnd = true;
        break;
    case Status::Invalid: setFailed(); break;
    default: break;
    }
    refresh();
}

void McpGuideVideo::setReady()
{
    m_openLimit.reset();
    // Has to precede play(): isPlaying(), duration() and position() give real answers only in
    // Ready, and the signals of play() lead to a refresh that reads them.
    m_state = State::Ready;
    emit stateChanged(m_state);
    m_view->play();
    refresh();
}

void McpGuideVideo::setFailed()
{
    // One fault may be reported both by the failed signal and by the Invalid status; the early
    // return keeps stateChanged to a single emission.
    if (m_state == State::Failed)
        return;
    m_openLimit.reset();
    m_state = State::Failed;
    if (m_view) {
        // Disconnected first, so stop() cannot call back into this object and no later status is
        // heard. The view is hidden but kept, which is why other methods check the state and not
        // just the pointer.
        m_view->disconnect(this);
        m_view->stop();
        m_view->hide();
    }
    emit stateChanged(m_state);
    refresh();
}

// Zero also stands for a length that is not known yet; isFinished() and refresh() treat it that
// way.
qint64 McpGuideVideo::duration() const
{
    return m_view && m_state == State::Ready ? std::max<qint64>(0, m_view->duration()) : 0;
}

qint64 McpGuideVideo::position() const
{
    if (!m_view || m_state != State::Ready)
        return 0;
    // If a 24000 ms clip ends and the backend jumps back to 0, this still answers 24000, so the
    // end screen appears and the slider stays at the right.
    return m_atEnd ? duration() : std::max<qint64>(0, m_view->position());
}

bool McpGuideVideo::isPlaying() const
{
    return m_view && m_state == State::Ready && m_view->isPlaying();
}

// With a tolerance of 250 ms, a 24000 ms clip counts as finished from 23750 on, provided it is not
// playing. Pausing in that last stretch therefore brings up the end screen too.
bool McpGuideVideo::isFinished() const
{
    const qint64 length = duration();
    return m_view && m_state == State::Ready && length != 0 && !isPlaying() &&
        position() >= length - gd::FinishedWithin.count();
}

void McpGuideVideo::toggle()
{
    if (!m_view || m_state != State::Ready)
        return;
    // Tested first because a finished clip is also not playing and would otherwise fall through to
    // a plain play(). No refresh is needed after pause or play, as playbackStateChanged triggers
    // it.
    if (isFinished())
        restart();
    else if (isPlaying())
        m_view->pause();
    else
        m_view->play();
}

void McpGuideVideo::seekBy(qint64 ms)
{
    if (!m_view || m_state != State::Ready)
        return;
    m_atEnd = false;
    // With steps of 5000 ms, going forward from 22000 in a 24000 ms clip gives 24000, and going
    // back from 3000 gives 0. duration() is never negative, so the bounds stay in order.
    m_view->setPosition(std::clamp<qint64>(position() + ms, 0, duration()));
    refresh();
}

void McpGuideVideo::keyPressEvent(QKeyEvent *event)
{
    // Keypad arrows carry KeypadModifier, so that one is let through; with Shift, Ctrl or another
    // modifier the key is left to the base class.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        // A held Space toggles once. Its repeats are still accepted below, so they do not travel
        // on to the dialog, while held arrows keep seeking.
        if (!event->isAutoRepeat())
            toggle();
        break;
    case Qt::Key_Left: seekBy(-gd::SeekStep.count()); break;
    case Qt::Key_Right: seekBy(gd::SeekStep.count()); break;
    // Returns before accept(), so keys the player does not use can reach the parent widgets.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void McpGuideVideo::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // paintEvent draws the focus ring, so a change of focus needs a repaint.
    update();
}

void McpGuideVideo::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void McpGuideVideo::restart()
{
    if (!m_view || m_state != State::Ready)
        return;
    // Cleared before the view is touched, because signals from the calls below may run refresh(),
    // which would still see a finished clip.
    m_atEnd = false;
    m_view->setPosition(0);
    m_view->play();
    refresh();
}

// Part seconds are cut off, so 24999 ms is "00:24". Minutes wrap at the hour: 3661000 ms is 61
// minutes and 1 second and reads "01:01". Negative input reads "00:00".
QString McpGuideVideo::formatTime(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Safe to call at any time and repeatedly, since it computes everything afresh and seeks nothing.
// Code that changes m_state or m_atEnd has to make sure it runs afterwards.
void McpGuideVideo::refresh()
{
    const bool failed = m_state == State::Failed;
    const bool ready = m_state == State::Ready;
    const bool finished = isFinished();
    m_failedLabel->setVisible(failed);
    m_controls->setVisible(!failed);
    m_spinner->setVisible(m_state == State::Loading);
    m_clickLayer->setVisible(ready);
    m_finish->setVisible(finished);
    m_toggle->setEnabled(ready);
    if (finished)
        m_toggle->setIcon(Icons::Icon::Replay, settings_texts::replay());
    else if (isPlaying())
        m_toggle->setIcon(Icons::Icon::Pause, settings_texts::pause());
    else
        m_toggle->setIcon(Icons::Icon::Play, settings_texts::play());

    const qint64 length = duration();
    m_slider->setEnabled(ready && m_view);
    // While the user holds the handle, playback must not pull it away, so range and value wait;
    // the time text goes on updating.
    if (!m_slider->isSliderDown()) {
        // Keeps this update from being taken for a move by the user, which would seek the view.
        const QSignalBlocker quiet(m_slider);
        // An unknown length gets the range 0 to 1 with the value 0, so the handle rests at the
        // left end.
        m_slider->setRange(0, length == 0 ? 1 : int(length));
        m_slider->setValue(length == 0 ? 0 : int(std::clamp<qint64>(position(), 0, length)));
    }
    m_time->setText(formatTime(position()) + QStringLiteral(" / ") + formatTime(length));
    update();
}

QRect McpGuideVideo::pictureRect() const
{
    // The largest box of the clip's aspect ratio above the control row, centred.
    const int below = m_state == State::Failed ? 0 : gd::ControlsHeight;
    const QSize room(width(), std::max(0, height() - below));
    // Only the proportion matters here. At 1.6 the box is 1600 by 1000; in a room of 960 by 500 it
    // scales to 800 by 500 and starts 80 from the left.
    QSizeF box(m_aspect * 1000, 1000);
    box.scale(QSizeF(room), Qt::KeepAspectRatio);
    const QSize size = box.toSize();
    return QRect(QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2), size);
}

// The layers share the picture's rectangle, not the widget's, so clicks beside the picture do
// nothing and the end screen darkens just the picture.
void McpGuideVideo::place()
{
    const QRect picture = pictureRect();
    if (m_view)
        m_view->setGeometry(picture);
    m_clickLayer->setGeometry(picture);
    m_finish->setGeometry(picture);
    m_failedLabel->setGeometry(picture.adjusted(gd::ControlGap, 0, -gd::ControlGap, 0));
    QRect spinner(QPoint(), m_spinner->sizeHint());
    spinner.moveCenter(picture.center());
    m_spinner->setGeometry(spinner);
    // QRect::bottom() is the last row inside the picture, so the controls begin one below it, at
    // the picture's width.
    m_controls->setGeometry(picture.left(), picture.bottom() + 1, picture.width(), gd::ControlsHeight);
}

void McpGuideVideo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

int McpGuideVideo::heightForWidth(int width) const
{
    // The 0.5 rounds to the nearest pixel: 1000 wide at 800/563 is 703.75, hence 704, plus the
    // control row unless the clip has failed.
    return int(width / m_aspect + 0.5) + (m_state == State::Failed ? 0 : gd::ControlsHeight);
}

QSize McpGuideVideo::sizeHint() const
{
    // The width the video gets inside the dialog at its widest.
    const int width = gd::DialogMaxWidth - 2 * gd::DialogPaddingH;
    return {width, heightForWidth(width)};
}

QSize McpGuideVideo::minimumSizeHint() const
{
    return {gd::Spinner * 4, gd::Spinner * 2 + gd::ControlsHeight};
}

void McpGuideVideo::paintEvent(QPaintEvent *)
{
    // VideoBg picture area in VideoRadius corners; failed: a MutedFill box of the same shape instead; the focus
    // ring round the picture for the keyboard (the picture itself covers the inside)
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(m_state == State::Failed ? theme::Color::MutedFill : theme::Color::VideoBg));
    p.drawRoundedRect(QRectF(pictureRect()), gd::VideoRadius, gd::VideoRadius);
    if (focus_ring::shows(this)) {
        const int w = theme::focusRing::Width;
        // The ring's box and corner radius both grow by its width, so its corners stay parallel to
        // the picture's.
        focus_ring::paint(p, QRectF(pictureRect()).adjusted(-w, -w, w, w), gd::VideoRadius + w);
    }
}
