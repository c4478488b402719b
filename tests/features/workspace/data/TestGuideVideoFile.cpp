#include "FileBytes.h"
#include "features/workspace/data/GuideVideoFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Where the guide clip is put for the player: a folder of the user's own, the file reused only when it holds the
// very clip, and nothing planted at the name ever played or written through.
class TestGuideVideoFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void reusedOnlyForTheSameClip_data();
    void reusedOnlyForTheSameClip();
    void aLinkAtTheNameIsNeverWrittenThrough();
    void untrustedFolders_data();
    void untrustedFolders();
    void folderKeptToItsOwner();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_folder;
};

namespace {

const QByteArray kClip = QByteArray("\x00\x00\x00\x18"
                                    "ftypmp42",
                                    12) +
    QByteArray(4000, 'v');

using file_bytes::kPosixFiles;

} // namespace

void TestGuideVideoFile::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_folder = m_root->filePath(QStringLiteral("guide"));
}

void TestGuideVideoFile::reusedOnlyForTheSameClip_data()
{
    QTest::addColumn<QByteArray>("before"); // null: nothing there
    QTest::addColumn<int>("owner");         // -1: ours
    QTest::addColumn<bool>("reused");
    QTest::newRow("nothing there: written") << QByteArray() << -1 << false;
    QTest::newRow("the same clip of ours: reused, not rewritten") << kClip << -1 << true;
    QTest::newRow("same length, other bytes (a length check would play it)")
        << QByteArray(kClip.size(), 'x') << -1 << false;
    QTest::newRow("cut short by an interrupted write") << kClip.left(100) << -1 << false;
    QTest::newRow("the same clip but another user's file") << kClip << 65534 << false;
}

void TestGuideVideoFile::reusedOnlyForTheSameClip()
{
    QFETCH(QByteArray, before);
    QFETCH(int, owner);
    QFETCH(bool, reused);
    const QString path = QDir(m_folder).filePath(QStringLiteral("chatgpt_guide.mp4"));
    if (!before.isNull()) {
        QVERIFY(QDir().mkpath(m_folder));
        file_bytes::write(path, before);
        if (owner >= 0) {
#ifdef Q_OS_UNIX
            if (::geteuid() != 0)
                QSKIP("planting another user's file needs root");
            QCOMPARE(::chown(QFile::encodeName(path).constData(), uid_t(owner), gid_t(owner)), 0);
#else
            QSKIP("files of another user are POSIX owners");
#endif
        }
    }
    // A planted file dates from long ago; one written now does not (inode numbers come back at once, times not).
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    if (!before.isNull()) {
        QFile planted(path);
        QVERIFY(planted.open(QIODevice::ReadWrite));
        QVERIFY(planted.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    const std::optional<QString> placed =
        GuideVideoFile::place(m_folder, QStringLiteral("assets/chatgpt_guide.mp4"), kClip);
    QVERIFY(placed);
    QCOMPARE(*placed, path);
    QCOMPARE(file_bytes::read(path), kClip);
    const QFileInfo info(path);
#ifdef Q_OS_UNIX
    QCOMPARE(info.ownerId(), uint(::geteuid()));
    QCOMPARE(int(info.permissions() & QFile::Permissions(0x0077)), 0); // nothing for the group or others
#endif
    // Reused means the very file stays untouched; any rewrite is a new file put in its place (an atomic replace).
    QCOMPARE(info.lastModified() == longAgo, reused);
}

void TestGuideVideoFile::aLinkAtTheNameIsNeverWrittenThrough()
{
    // A link to a file of the same bytes is not trusted either, and the file it points at stays as it was.
    if (!kPosixFiles)
        QSKIP("QFile::link makes a shortcut on Windows");
    QVERIFY(QDir().mkpath(m_folder));
    const QString victim = m_root->filePath(QStringLiteral("victim.txt"));
    file_bytes::write(victim, "someone else's file");
    const QString path = QDir(m_folder).filePath(QStringLiteral("claude_guide.mp4"));
    QVERIFY(QFile::link(victim, path));
    const std::optional<QString> placed = GuideVideoFile::place(m_folder, QStringLiteral("claude_guide.mp4"), kClip);
    QVERIFY(placed);
    QVERIFY(!QFileInfo(*placed).isSymLink());
    QCOMPARE(file_bytes::read(*placed), kClip);
    QCOMPARE(file_bytes::read(victim), QByteArray("someone else's file"));

    const QString same = m_root->filePath(QStringLiteral("same.mp4"));
    file_bytes::write(same, kClip);
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(same, path));
    QVERIFY(GuideVideoFile::place(m_folder, QStringLiteral("claude_guide.mp4"), kClip));
    QVERIFY(!QFileInfo(path).isSymLink());
}

void TestGuideVideoFile::untrustedFolders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the folder is a link to a shared one") << u"link"_qs;
    QTest::newRow("the folder belongs to another user") << u"owner"_qs;
}

void TestGuideVideoFile::untrustedFolders()
{
    QFETCH(QString, kind);
    if (!kPosixFiles)
        QSKIP("links and owners are POSIX's");
    const QString shared = m_root->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    if (kind == u"link") {
        QVERIFY(QFile::link(shared, m_folder));
    } else {
#ifdef Q_OS_UNIX
        if (::geteuid() != 0)
            QSKIP("a folder of another user needs root");
        QVERIFY(QDir().mkpath(m_folder));
        QCOMPARE(::chown(QFile::encodeName(m_folder).constData(), 65534, 65534), 0);
#endif
    }
    QVERIFY(!GuideVideoFile::place(m_folder, QStringLiteral("chatgpt_guide.mp4"), kClip));
    QVERIFY(!QFile::exists(QDir(shared).filePath(QStringLiteral("chatgpt_guide.mp4"))));
    QVERIFY(!QFileInfo(QDir(m_folder).filePath(QStringLiteral("chatgpt_guide.mp4"))).isFile());
}

void TestGuideVideoFile::folderKeptToItsOwner()
{
    // A folder of ours left open to others (made by hand, or by an older build) is closed before use.
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(QFile::setPermissions(m_folder, QFile::Permissions(0x7777)));
    QVERIFY(GuideVideoFile::place(m_folder, QStringLiteral("chatgpt_guide.mp4"), kClip));
    if (kPosixFiles)
        QCOMPARE(int(QFileInfo(m_folder).permissions() & QFile::Permissions(0x0077)), 0);
    // The default is the user's own cache, never a name in the shared temporary folder (the suite itself runs with
    // a HOME inside the temporary folder, so the check is on the folder's parent, not on a prefix).
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QCOMPARE(GuideVideoFile::defaultFolder(), QDir(cache).filePath(QStringLiteral("Velmora AI/guide")));
    QVERIFY(QDir::cleanPath(cache) != QDir::cleanPath(QDir::tempPath()));
}

QTEST_GUILESS_MAIN(TestGuideVideoFile)
#include "TestGuideVideoFile.moc"
