#include "RunTask.h"
#include "core/OwnerOnly.h"
#include "features/workspace/data/DesktopActionStore.h"
#include "features/workspace/data/DesktopSummaryOverrideStore.h"
#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/data/OwnerOnlyFolder.h"
#include "features/workspace/data/RecordingAudioFile.h"
#include "features/workspace/report/DesktopReportService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// What the app keeps for the user (corrections, ticked actions, report choices, the audio cache) holds what the
// recordings say: its folders and files are the user's alone under a umask that gives others read access, and an
// earlier run's folders and files that others could read are closed to them.
class TestOwnerOnly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keptForTheUserAlone_data();
    void keptForTheUserAlone();
    void neverThroughALink();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    mode_t m_umask = 0;
};

namespace {

enum class Writer { TranscriptCorrection, SummaryCorrection, ActionTicks, ReportChoice, AudioCache };

constexpr char kRecording[] = "c1a00001-0000-4000-8000-000000000001";

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

Q_DECLARE_METATYPE(Writer)

void TestOwnerOnly::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("APPDATA", m_dir->filePath(QStringLiteral("roaming")).toUtf8());
    qputenv("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toUtf8());
    // The usual umask of a desktop session: what it makes, others may read.
    m_umask = ::umask(022);
}

void TestOwnerOnly::cleanup()
{
    ::umask(m_umask);
    qunsetenv("APPDATA");
    qunsetenv("XDG_CACHE_HOME");
    m_dir.reset();
}

void TestOwnerOnly::keptForTheUserAlone_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("base");      // under the temporary folder: not the app's, left as it is
    QTest::addColumn<QStringList>("folders");  // the app's, from its own folder down
    QTest::addColumn<QString>("file");      // in the last folder; empty: the row writes none
    QTest::addColumn<bool>("earlier");      // the folders and file are there already, made 0755 and 0644
    const QString recording = QString::fromLatin1(kRecording) + QStringLiteral(".json");
    const QStringList corrections{QStringLiteral("Velmora AI"), QStringLiteral("Velmora AI/ai_transcript_overrides")};
    const QStringList summaries{QStringLiteral("Velmora AI"), QStringLiteral("Velmora AI/ai_summary_overrides")};
    const QStringList ticks{QStringLiteral("Velmora AI"), QStringLiteral("Velmora AI/ai_action_checks")};
    const QStringList audio{QStringLiteral("Velmora AI"), QStringLiteral("Velmora AI/audio")};
    for (const bool earlier : {false, true}) {
        const char *when = earlier ? "an earlier run's, tightened" : "new";
        QTest::addRow("transcript corrections: %s", when)
            << Writer::TranscriptCorrection << "roaming" << corrections << recording << earlier;
        QTest::addRow("summary corrections: %s", when)
            << Writer::SummaryCorrection << "roaming" << summaries << recording << earlier;
        QTest::addRow("ticked actions: %s", when) << Writer::ActionTicks << "roaming" << ticks << recording << earlier;
        QTest::addRow("report choices: %s", when) << Writer::ReportChoice << "roaming"
                                                  << QStringList{QStringLiteral("Velmora AI")}
                                                  << QStringLiteral("report_prefs.json") << earlier;
        QTest::addRow("the audio cache and the app's cache folder above it: %s", when)
            << Writer::AudioCache << "cache" << audio << QString() << earlier;
    }
}

void TestOwnerOnly::keptForTheUserAlone()
{
    QFETCH(Writer, writer);
    QFETCH(QString, base);
    QFETCH(QStringList, folders);
    QFETCH(QString, file);
    QFETCH(bool, earlier);
    const QDir root(m_dir->filePath(base));
    QVERIFY(QDir().mkpath(root.path()));
    const QString written = file.isEmpty() ? QString() : root.filePath(folders.constLast() + QLatin1Char('/') + file);
    if (earlier) {
        for (const QString &folder : folders) {
            QVERIFY(root.mkpath(folder));
            QVERIFY(QFile::setPermissions(root.filePath(folder), QFileDevice::Permissions(0x7755)));
        }
        if (!written.isEmpty()) {
            QFile old(written);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("{}");
            old.close();
            QVERIFY(QFile::setPermissions(written, QFileDevice::Permissions(0x6644)));
            QCOMPARE(modeOf(written), mode_t(0644));
        }
    }

    switch (writer) {
    case Writer::TranscriptCorrection:
        DesktopTranscriptOverrideStore::save(QString::fromLatin1(kRecording), {}, {});
        break;
    case Writer::SummaryCorrection:
        DesktopSummaryOverrideStore::save(QString::fromLatin1(kRecording), {DesktopAiSummaryBlock(u"요약"_qs, u"-"_qs)},
                                          std::nullopt, std::nullopt);
        break;
    case Writer::ActionTicks:
        QVERIFY(DesktopActionStore::save(QString::fromLatin1(kRecording), {{u"0:0"_qs, true}}));
        break;
    case Writer::ReportChoice:
        QVERIFY(runTask(DesktopReportService::remember(DesktopReportChoice{})).value);
        break;
    case Writer::AudioCache:
        QVERIFY(OwnerOnlyFolder::prepare(RecordingAudioFile::defaultFolder()));
        break;
    }

    for (const QString &folder : folders)
        QCOMPARE(modeOf(root.filePath(folder)), mode_t(0700));
    if (!written.isEmpty()) {
        QVERIFY2(QFileInfo(written).size() > 2, "the file was written");
        QCOMPARE(modeOf(written), mode_t(0600));
    }
    QCOMPARE(modeOf(root.path()), mode_t(0755));  // the folder the app's own is made in is not the app's
}

// A link planted where the app's folder goes is neither followed nor has its target's rights changed.
void TestOwnerOnly::neverThroughALink()
{
    const QDir cache(m_dir->filePath(QStringLiteral("cache")));
    QVERIFY(cache.mkpath(QStringLiteral("elsewhere")));
    QVERIFY(QFile::link(cache.filePath(QStringLiteral("elsewhere")), cache.filePath(QStringLiteral("Velmora AI"))));
    QVERIFY(!OwnerOnlyFolder::prepare(RecordingAudioFile::defaultFolder()));
    QCOMPARE(modeOf(cache.filePath(QStringLiteral("elsewhere"))), mode_t(0755));
    QVERIFY(!QFileInfo::exists(cache.filePath(QStringLiteral("elsewhere/audio"))));
}

QTEST_GUILESS_MAIN(TestOwnerOnly)
#include "TestOwnerOnly.moc"
