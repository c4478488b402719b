#include "features/workspace/data/DesktopTranscriptOverrideStore.h"
#include "features/workspace/data/OverrideFile.h"
#include "features/workspace/data/TranscriptOverrideWriter.h"

#include "core/Clock.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

using Lines = TranscriptOverrideWriter::Lines;

// A transcript long enough that its file takes the writer a while, so later saves come while it writes.
Lines transcript(int count, const QString &word)
{
    Lines lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(DesktopAiTranscriptSegment(u"화자 %1"_s.arg(i % 3), u"%1 %2번째 줄"_s.arg(word).arg(i),
                                                std::chrono::seconds(i), std::chrono::seconds(i + 1)));
    return lines;
}

// Set in the child process of theAppsEndWritesWhatWaits.
constexpr char kChildSaves[] = "VELMORA_TEST_WRITER_CHILD";

// The child: the app's own writer is given two saves, and the app ends at once, as a user quits right after an
// edit. The application's end is what must write them.
int saveAndQuit(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TranscriptOverrideWriter::instance().save(u"long"_s, transcript(20'000, u"끝"_s), {{u"화자 0"_s, u"마지막 이름"_s}});
    TranscriptOverrideWriter::instance().save(u"a"_s, transcript(3, u"가"_s), {});
    return 0;
}

} // namespace

// The saves that leave the UI thread: each recording's file ends with its newest save, stamped with the time that
// save was asked, and nothing waiting is lost when the writer ends.
class TestTranscriptOverrideWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eachRecordingEndsWithItsNewestSave();
    void theEndWritesWhatWaits();
    void theAppsEndWritesWhatWaits();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    ManualClock m_clock{1'767'225'600'123};  // 2026-01-01T00:00:00.123Z
};

void TestTranscriptOverrideWriter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("APPDATA", m_dir->path().toUtf8());
    Clock::setInstance(&m_clock);
}

void TestTranscriptOverrideWriter::cleanup()
{
    Clock::setInstance(nullptr);
    qunsetenv("APPDATA");
    m_dir.reset();
}

void TestTranscriptOverrideWriter::eachRecordingEndsWithItsNewestSave()
{
    TranscriptOverrideWriter writer;
    const QString firstSavedAt = OverrideFile::savedAtNow();
    writer.save(u"long"_s, transcript(20'000, u"처음"_s), {});
    for (int i = 0; i < 30; ++i) {
        m_clock.advance(1s);
        writer.save(u"a"_s, transcript(1 + i, u"가"_s), {{u"화자 0"_s, u"이름 %1"_s.arg(i)}});
        writer.save(u"b"_s, transcript(30 - i, u"나"_s), {});
    }
    const QString lastSavedAt = OverrideFile::savedAtNow();
    m_clock.advance(1h);  // the writer may come to them only now: the files keep the time of their saves

    writer.flush(u"a"_s);
    const std::optional<Lines> a = DesktopTranscriptOverrideStore::load(u"a"_s);
    QVERIFY(a);
    QCOMPARE(a->size(), 30);
    QCOMPARE(DesktopTranscriptOverrideStore::loadSpeakerNames(u"a"_s),
             (DesktopTranscriptOverrideStore::SpeakerNames{{u"화자 0"_s, u"이름 29"_s}}));
    QCOMPARE(DesktopTranscriptOverrideStore::loadSavedAt(u"a"_s).value_or(QDateTime()), QDateTime::fromString(lastSavedAt, Qt::ISODateWithMs));

    writer.flushAll();
    QCOMPARE(DesktopTranscriptOverrideStore::load(u"b"_s)->size(), 1);
    QCOMPARE(DesktopTranscriptOverrideStore::load(u"long"_s)->size(), 20'000);
    QCOMPARE(DesktopTranscriptOverrideStore::loadSavedAt(u"long"_s).value_or(QDateTime()), QDateTime::fromString(firstSavedAt, Qt::ISODateWithMs));
}

void TestTranscriptOverrideWriter::theEndWritesWhatWaits()
{
    {
        TranscriptOverrideWriter writer;
        writer.save(u"long"_s, transcript(20'000, u"처음"_s), {});
        writer.save(u"a"_s, transcript(3, u"가"_s), {});
        writer.save(u"a"_s, transcript(5, u"다시"_s), {});
        writer.save(u"long"_s, transcript(20'000, u"나중"_s), {});
    }
    QCOMPARE(DesktopTranscriptOverrideStore::load(u"a"_s)->size(), 5);
    const std::optional<Lines> long_ = DesktopTranscriptOverrideStore::load(u"long"_s);
    QVERIFY(long_);
    QCOMPARE(long_->last().text(), u"나중 19999번째 줄"_s);
}

void TestTranscriptOverrideWriter::theAppsEndWritesWhatWaits()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildSaves), u"1"_s);
    environment.insert(u"APPDATA"_s, m_dir->path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60'000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    const std::optional<Lines> long_ = DesktopTranscriptOverrideStore::load(u"long"_s);
    QVERIFY(long_);
    QCOMPARE(long_->size(), 20'000);
    QCOMPARE(long_->last().text(), u"끝 19999번째 줄"_s);
    QCOMPARE(DesktopTranscriptOverrideStore::loadSpeakerNames(u"long"_s),
             (DesktopTranscriptOverrideStore::SpeakerNames{{u"화자 0"_s, u"마지막 이름"_s}}));
    QCOMPARE(DesktopTranscriptOverrideStore::load(u"a"_s).value_or(Lines()).size(), 3);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildSaves))
        return saveAndQuit(argc, argv);
    QCoreApplication app(argc, argv);
    TestTranscriptOverrideWriter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "TestTranscriptOverrideWriter.moc"
