#pragma once

// The workspace as a user meets it, for the benchmarks that measure it through the real window: the devbackend on
// a seed (WorkspaceSeed.h) answering over loopback HTTP through the app's own backend client, the demo account
// signed in, and the workspace's screen (its design canvas with the sidebar, the recordings and the detail pane)
// in a top-level window of the host's size, with the overlay host for the book and the dialogs. The host's
// channels are served in process; the audio player is the host's own, the channel and the player over Qt
// Multimedia loaded at the first recording as the program loads it, so the media stack runs as it does for a
// user. The app's fonts are the ones the program registers.
//
// Every wait is bounded and never polls faster than a frame would: what is measured on the UI thread is the
// app's work, not the benchmark's.

#include "DevBackendLauncher.h"
#include "FakeHost.h"
#include "MouseClick.h"
#include "RunTask.h"
#include "ThreadTimes.h"
#include "WorkspaceSeed.h"

#include "channels/AudioPlayerChannel.h"
#include "platform/linux/LateAudioPlayer.h"

#include "core/AppConstants.h"
#include "core/Settings.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "features/workspace/presentation/WorkspaceBody.h"
#include "features/workspace/presentation/sections/RecordingsSection.h"
#include "features/workspace/presentation/sections/WorkspaceSectionHost.h"
#include "features/workspace/presentation/state/RecordingDetailState.h"
#include "features/workspace/presentation/state/WorkspaceState.h"
#include "features/workspace/presentation/widgets/detail/AiTabPanel.h"
#include "features/workspace/presentation/widgets/detail/DesktopRecordingDetailPanel.h"
#include "features/workspace/presentation/widgets/recordings/RecordingCard.h"
#include "features/workspace/presentation/widgets/recordings/RecordingColumn.h"
#include "features/workspace/presentation/widgets/recordings/RecordingList.h"
#include "features/workspace/presentation/widgets/recordings/WorkspaceMain.h"
#include "services/DesktopAuthService.h"
#include "services/DesktopSingleDeviceGuard.h"
#include "services/backend/BackendClient.h"
#include "theme/DesktopTheme.h"
#include "widgets/OverlayHost.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <memory>

namespace workspace_rig {

/// The program's window: a top-level widget that tells of every frame it has drawn (its update request handled).
class Window : public QWidget
{
public:
    std::function<void()> onFrame;
    int frames = 0;

protected:
    bool event(QEvent *event) override
    {
        const bool drawn = event->type() == QEvent::UpdateRequest;
        const bool handled = QWidget::event(event);
        if (drawn) {
            ++frames;
            if (onFrame)
                onFrame();
        }
        return handled;
    }
};

/// Runs the event loop until `done` holds (looked at after every frame and every 50 ms), at most `bound`; whether
/// it came.
inline bool waitFor(Window *window, const std::function<bool()> &done, std::chrono::milliseconds bound)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, &loop, [&]() {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    window->onFrame = [&]() {
        if (done())
            loop.quit();
    };
    look.start();
    loop.exec();
    window->onFrame = nullptr;
    return done();
}

/// Runs the event loop until every event posted so far has been handled, with those they post at the same or a
/// higher priority: a window's update request (posted at a low priority) among them, so what changed is drawn.
inline void drainPosted()
{
    struct Marker : QObject
    {
        QEventLoop *loop = nullptr;
        bool event(QEvent *event) override
        {
            if (event->type() != QEvent::User)
                return QObject::event(event);
            loop->quit();
            return true;
        }
    };
    QEventLoop loop;
    Marker marker;
    marker.loop = &loop;
    QCoreApplication::postEvent(&marker, new QEvent(QEvent::User), Qt::LowEventPriority - 100);
    loop.exec();
}

/// Runs the event loop for `ms` without waking it in between.
inline void idleFor(std::chrono::milliseconds ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Rig
{
public:
    /// The host's window opens at 1280 x 720, the design canvas scaled to fit it.
    static constexpr QSize kWindowSize{1280, 720};

    explicit Rig(workspace_seed::Kind kind) : m_kind(kind) {}
    ~Rig()
    {
        if (m_screen)
            m_screen->closeWorkspace();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesktopSingleDeviceGuard::instance().stop();
        DesktopAuthService::setClientForTesting(nullptr);
    }

    /// The program's fonts and theme; call once, before anything is shown.
    static void applyTheme(QApplication &app, const QString &fontDir)
    {
        auto font = [&fontDir](const char *asset) {
            return QDir(fontDir).filePath(QFileInfo(QString::fromLatin1(asset)).fileName());
        };
        buildDesktopTheme().apply(app, font(app_constants::kFontRegularAsset), font(app_constants::kFontBoldAsset),
                                  font(app_constants::kFontExtraBoldAsset));
    }

    /// Starts the devbackend on the seed, signs the demo account in and shows the workspace; true once its first
    /// recording is shown with its result and its audio loaded. `audioLibrary` is the player's library beside the
    /// program, `cacheDir` where the seeds keep what they make once.
    [[nodiscard]] bool open(const QString &audioLibrary, const QString &cacheDir, QString *error)
    {
        const std::optional<QStringList> arguments = workspace_seed::prepare(m_kind, m_seedDir, cacheDir, error);
        if (!arguments)
            return false;
        m_backend = std::make_unique<DevBackendLauncher>(*arguments);
        if (!m_backend->started()) {
            *error = m_backend->startError();
            return false;
        }
        // The host's player behind the host's channel, in place of the fake host's scripted one.
        host::AudioPlayerChannel::registerOn(
            m_host.hostSide(), std::make_shared<host::LateAudioPlayer>(host::LateAudioPlayer::fromLibrary(audioLibrary)));
        m_client = std::make_unique<BackendClient>(m_backend->baseUrl(), Settings::current().anonKey);
        DesktopAuthService::setClientForTesting(m_client.get());
        const auto signedIn = runTask(DesktopAuthService::signInWithEmail(QStringLiteral("demo@velmora.example"),
                                                                          QStringLiteral("velmora1234")));
        if (!signedIn.value || !signedIn.value->user) {
            *error = QStringLiteral("the demo sign-in failed");
            return false;
        }
        m_window = std::make_unique<Window>();
        m_window->setWindowTitle(QStringLiteral("Velmora AI"));
        m_window->resize(kWindowSize);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_screen = new DesktopWorkspaceScreen(*signedIn.value->user, {});
        layout->addWidget(m_screen);
        new OverlayHost(m_window.get());
        m_window->show();
        const bool listed = waitFor([this]() { return !recordings().isEmpty() && pane(); }, std::chrono::seconds(30));
        if (!listed || !waitForPane(recordings().constFirst().id(), std::chrono::seconds(60))) {
            *error = QStringLiteral("the workspace did not show its first recording");
            return false;
        }
        return true;
    }

    [[nodiscard]] Window *window() const { return m_window.get(); }
    [[nodiscard]] DesktopWorkspaceScreen *screen() const { return m_screen; }
    [[nodiscard]] QList<DesktopCloudRecording> recordings() const { return m_screen->body()->state()->recordings(); }
    [[nodiscard]] RecordingsSection *section() const
    {
        return qobject_cast<RecordingsSection *>(m_screen->body()->sections()->panel());
    }
    [[nodiscard]] DesktopRecordingDetailPanel *pane() const { return section() ? section()->detail() : nullptr; }
    /// The recent list's card of the recording, or null.
    [[nodiscard]] RecordingCard *card(const QString &id) const
    {
        const QList<DesktopCloudRecording> all = recordings();
        RecordingList *list = section()->main()->column()->list();
        for (int i = 0; i < all.size() && i < list->cardCount(); ++i)
            if (all[i].id() == id)
                return list->card(i);
        return nullptr;
    }

    bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds bound)
    {
        return workspace_rig::waitFor(m_window.get(), done, bound);
    }

    /// The pane shows the recording: its result laid out (or its empty card) and its audio loaded.
    [[nodiscard]] bool paneShows(const QString &id) const
    {
        DesktopRecordingDetailPanel *p = pane();
        if (!p || !p->recording() || p->recording()->id() != id)
            return false;
        const RecordingDetailState *s = p->state();
        const AiTabPanel::Shown shown = p->tabPanel()->shown();
        return !s->loadingAi() && (shown == AiTabPanel::Shown::Line || shown == AiTabPanel::Shown::Empty)
               && !s->loadingAudio() && s->duration().count() > 0;
    }

    /// Waits until the pane shows the recording, then for the frame that draws it.
    bool waitForPane(const QString &id, std::chrono::milliseconds bound)
    {
        if (!waitFor([&]() { return paneShows(id); }, bound))
            return false;
        drainPosted();
        return true;
    }

    /// Presses the recording's card as a user does and waits until the pane is drawn with it; the UI thread's CPU
    /// time from the press to that frame, or a negative time when it did not come.
    std::chrono::nanoseconds choose(const QString &id, std::chrono::milliseconds bound = std::chrono::seconds(60))
    {
        RecordingCard *target = card(id);
        if (!target)
            return std::chrono::nanoseconds(-1);
        const std::chrono::nanoseconds start = thread_times::thisThread();
        mouse_click::click(target);
        if (!waitForPane(id, bound))
            return std::chrono::nanoseconds(-1);
        return thread_times::thisThread() - start;
    }

private:
    workspace_seed::Kind m_kind;
    QTemporaryDir m_seedDir;
    std::unique_ptr<DevBackendLauncher> m_backend;
    FakeHost m_host;
    std::unique_ptr<BackendClient> m_client;
    std::unique_ptr<Window> m_window;
    DesktopWorkspaceScreen *m_screen = nullptr;
};

} // namespace workspace_rig
