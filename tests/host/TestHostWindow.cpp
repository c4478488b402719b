#include "HostWindow.h"
#include "core/PendingAuthCallbacks.h"
#include "engine/Engine.h"
#include "engine/EngineView.h"
#include "engine/MethodChannel.h"
#include "EventWatch.h"
#include "RunTask.h"

#include <QApplication>
#include <QCoroTask>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {
engine::EngineProject realProject()
{
    return {qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/data"), {"rovedizoz://login-callback"}};
}
} // namespace

class TestHostWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void visibleOnlyAfterFirstFrame();
    void carriesTheProgramIcon();
    void pdfChannelOnlyRefuses();
    void missingAppLibraryFailsCleanly();
    void comesToFrontOnlyAfterFirstFrame();
    void linksAfterTheEngineIsGoneStayQueued();
};

void TestHostWindow::visibleOnlyAfterFirstFrame()
{
    host::HostWindow window(realProject());
    // Whether the app had drawn its first frame when the window was shown, and whether its view was in it yet.
    std::optional<bool> drawnAtShow;
    std::optional<bool> viewAtShow;
    EventWatch watch(&window, {QEvent::Show}, [&]() {
        if (drawnAtShow)
            return;
        engine::EngineView *view = window.viewController() ? window.viewController()->view() : nullptr;
        drawnAtShow = view && view->hasDrawnFirstFrame();
        viewAtShow = view && view->isVisibleTo(&window);
    });
    QVERIFY2(window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)),
             qPrintable(window.errorString()));
    engine::EngineView *view = window.viewController()->view();
    QVERIFY(view->rootWidget());  // the app built its UI into the view during the entry
    // Drawn and shown by open() itself, the frame first: no empty window is ever shown. The view goes in right
    // after the window is asked for (its first shown widget makes Qt connect to the session bus, which would hold
    // the window's mapping back), before anything is drawn on screen.
    QCOMPARE(drawnAtShow, std::optional<bool>(true));
    QCOMPARE(viewAtShow, std::optional<bool>(false));
    QVERIFY(window.isVisible());
    QVERIFY(view->isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmora AI"));
    QCOMPARE(window.geometry().size(), QSize(1280, 720));
    // The app's first page is painted in the page colour, in the frame open() drew: the palette the app set
    // after the window was made has reached it.
    const QImage shot = window.grab().toImage();
    QCOMPARE(shot.pixelColor(40, 40), QColor(0xFFE9EDF2u));
}

void TestHostWindow::carriesTheProgramIcon()
{
    host::HostWindow window(realProject());
    QVERIFY2(window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)),
             qPrintable(window.errorString()));
    QTRY_VERIFY(window.isVisible());
    // In each of the program's seven sizes, each its own picture rather than one scaled.
    const QIcon icon = window.windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    QCOMPARE(sizes.size(), 7);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        const auto format = QImage::Format_ARGB32_Premultiplied;
        const QImage drawn = icon.pixmap(QSize(size, size)).toImage().convertToFormat(format);
        const QImage file = QImage(QStringLiteral(":/host/velmora_%1.png").arg(size)).convertToFormat(format);
        QVERIFY(!file.isNull());
        QCOMPARE(drawn, file);
    }
}

void TestHostWindow::pdfChannelOnlyRefuses()
{
    host::HostWindow window(realProject());
    QVERIFY(window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)));
    const engine::MethodChannel pdf(window.viewController()->engine()->appMessenger(), QStringLiteral("velmora.ai/pdf_export"));
    const auto refused = awaitedValue(pdf.invoke(QStringLiteral("savePdf"), engine::ValueMap{{QStringLiteral("x"), 1}}));
    QVERIFY(refused.isError());
    QCOMPARE(refused.errorCode(), QStringLiteral("pdf_unsupported_windows"));
    QCOMPARE(refused.errorMessage().value_or(QString()), QStringLiteral("Windows 버전 PDF 출력은 다음 업데이트에서 지원됩니다."));
    QVERIFY(refused.errorDetails().isNull());
    QVERIFY(awaitedValue(pdf.invoke(QStringLiteral("savePDF"))).isNotImplemented());
    // The channels are served: the keychain checks its arguments; the audio player, with nothing loaded, plays
    // nothing and tells an empty state.
    const engine::MethodChannel keychain(window.viewController()->engine()->appMessenger(), QStringLiteral("velmora.ai/keychain"));
    QCOMPARE(awaitedValue(keychain.invoke(QStringLiteral("read"))).errorCode(), QStringLiteral("bad_args"));
    const engine::MethodChannel audio(window.viewController()->engine()->appMessenger(), QStringLiteral("velmora.ai/audio_player"));
    const auto played = awaitedValue(audio.invoke(QStringLiteral("play")));
    QVERIFY(played.isSuccess() && played.value().isNull());
    engine::ValueMap empty;
    empty.insert(QStringLiteral("positionMs"), std::int64_t(0));
    empty.insert(QStringLiteral("durationMs"), std::int64_t(0));
    empty.insert(QStringLiteral("isPlaying"), false);
    QCOMPARE(awaitedValue(audio.invoke(QStringLiteral("state"))).value(), engine::Value(empty));
}

void TestHostWindow::missingAppLibraryFailsCleanly()
{
    host::HostWindow window({QStringLiteral("/nonexistent/data"), {}});
    QVERIFY(!window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)));
    QVERIFY(window.errorString().contains(QLatin1String("app library not found")));
    QVERIFY(!window.isVisible());

    // The real program prints one line and exits non-zero when its data folder is gone.
    QProcess host;
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("/VELMORA_AI.exe");
#else
    const QString program = QStringLiteral("/VELMORA_AI");
#endif
    const QString exe = qEnvironmentVariable("VELMORA_BIN_DIR") + program;
    // A folder of its own: the suite runs this program offscreen and on an X server at once.
    QTemporaryDir copyFolder(QDir::temp().filePath(QStringLiteral("velmora-host-without-data-XXXXXX")));
    QVERIFY(copyFolder.isValid());
    const QString copy = copyFolder.path();
    QVERIFY(QFile::copy(exe, copy + program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), qEnvironmentVariable("VELMORA_BIN_DIR"));
    // Its own session folders: it must neither hand over to another test's instance nor register itself as
    // the user's link handler.
    QTemporaryDir session;
    for (const char *name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        const QString dir = session.filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QString::fromLatin1(name), dir);
    }
    host.setProcessEnvironment(env);
    host.start(copy + program, {});
    QVERIFY(host.waitForFinished(20000));
    QCOMPARE(host.exitCode(), 1);
    const QByteArray err = host.readAllStandardError().trimmed();
    QVERIFY2(err.startsWith("VELMORA_AI: app library not found"), err.constData());
    // The link handler is registered at every start of a first instance, one that fails included.
#ifdef Q_OS_WIN
    const QSettings command(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\rovedizoz\\shell\\open\\command"),
                            QSettings::NativeFormat);
    const QString registered = command.value(QStringLiteral("Default")).toString();
    QVERIFY2(registered.contains(QDir::toNativeSeparators(copy + program), Qt::CaseInsensitive), qPrintable(registered));
#else
    QFile entry(session.filePath(QStringLiteral("XDG_DATA_HOME/applications/velmora-ai.desktop")));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("Exec=" + copy.toUtf8() + "/VELMORA_AI %u\n"));
#endif
}

void TestHostWindow::comesToFrontOnlyAfterFirstFrame()
{
    host::HostWindow window(realProject());
    // A later start that arrives while the app has not drawn yet must not show an empty window.
    window.bringToFront();
    QVERIFY(!window.isVisible());
    QVERIFY(window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)));
    QVERIFY(window.isVisible());
    window.showMinimized();
    window.bringToFront();
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    window.showMaximized();
    window.bringToFront();
    QVERIFY(window.isMaximized());
    window.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    window.bringToFront();
    QCOMPARE(window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowMaximized);
}

void TestHostWindow::linksAfterTheEngineIsGoneStayQueued()
{
    host::PendingAuthCallbacks &links = host::PendingAuthCallbacks::instance();
    (void)links.takeAll();
    {
        host::HostWindow window(realProject());
        QVERIFY(window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)));
    }
    // The window's messenger is gone; a push into it would crash.
    links.deliver(QStringLiteral("rovedizoz://login-callback#late"));
    QCoreApplication::processEvents();
    QCOMPARE(links.takeAll(), QStringList{QStringLiteral("rovedizoz://login-callback#late")});
}

QTEST_MAIN(TestHostWindow)
#include "TestHostWindow.moc"
