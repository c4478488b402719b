#include "HostWindow.h"
#include "engine/Engine.h"
#include "engine/EngineView.h"
#include "engine/MethodChannel.h"

#include <QApplication>
#include <QCoroTask>
#include <QProcess>
#include <QTest>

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
    void pdfChannelOnlyRefuses();
    void missingAppLibraryFailsCleanly();
};

void TestHostWindow::visibleOnlyAfterFirstFrame()
{
    host::HostWindow window(realProject());
    QVERIFY2(window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)),
             qPrintable(window.errorString()));
    engine::EngineView *view = window.viewController()->view();
    QVERIFY(view->rootWidget());  // the app built its UI into the view during the entry
    QVERIFY(!window.isVisible());
    QVERIFY(!view->hasDrawnFirstFrame());
    QTRY_VERIFY(window.isVisible());
    QVERIFY(view->hasDrawnFirstFrame());
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmora AI"));
    QCOMPARE(window.geometry().size(), QSize(1280, 720));
    // The app's first page is painted in the page colour.
    const QImage shot = window.grab().toImage();
    QCOMPARE(shot.pixelColor(40, 40), QColor(0xFFE9EDF2u));
}

void TestHostWindow::pdfChannelOnlyRefuses()
{
    host::HostWindow window(realProject());
    QVERIFY(window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)));
    const engine::MethodChannel pdf(window.viewController()->engine()->appMessenger(), QStringLiteral("velmora.ai/pdf_export"));
    const auto refused = QCoro::waitFor(pdf.invoke(QStringLiteral("savePdf"), engine::ValueMap{{QStringLiteral("x"), 1}}));
    QVERIFY(refused.isError());
    QCOMPARE(refused.errorCode(), QStringLiteral("pdf_unsupported_windows"));
    QCOMPARE(refused.errorMessage().value_or(QString()), QStringLiteral("Windows 버전 PDF 출력은 다음 업데이트에서 지원됩니다."));
    QVERIFY(refused.errorDetails().isNull());
    QVERIFY(QCoro::waitFor(pdf.invoke(QStringLiteral("savePDF"))).isNotImplemented());
    // Channels whose services come later answer as not implemented.
    const engine::MethodChannel keychain(window.viewController()->engine()->appMessenger(), QStringLiteral("velmora.ai/keychain"));
    QVERIFY(QCoro::waitFor(keychain.invoke(QStringLiteral("read"))).isNotImplemented());
}

void TestHostWindow::missingAppLibraryFailsCleanly()
{
    host::HostWindow window({QStringLiteral("/nonexistent/data"), {}});
    QVERIFY(!window.open(QStringLiteral("Velmora AI"), QPoint(10, 10), QSize(1280, 720)));
    QVERIFY(window.errorString().contains(QLatin1String("app library not found")));
    QVERIFY(!window.isVisible());

    // The real program prints one line and exits non-zero when its data folder is gone.
    QProcess host;
    const QString exe = qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/VELMORA_AI");
    const QString copy = QDir::temp().filePath(QStringLiteral("velmora-host-without-data"));
    QDir(copy).removeRecursively();
    QDir().mkpath(copy);
    QVERIFY(QFile::copy(exe, copy + QStringLiteral("/VELMORA_AI")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), qEnvironmentVariable("VELMORA_BIN_DIR"));
    host.setProcessEnvironment(env);
    host.start(copy + QStringLiteral("/VELMORA_AI"), {});
    QVERIFY(host.waitForFinished(20000));
    QCOMPARE(host.exitCode(), 1);
    const QByteArray err = host.readAllStandardError().trimmed();
    QVERIFY2(err.startsWith("VELMORA_AI: app library not found"), err.constData());
    QDir(copy).removeRecursively();
}

QTEST_MAIN(TestHostWindow)
#include "TestHostWindow.moc"
