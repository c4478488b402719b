/*
 * Checks the shared file writer against a real file system: how a long name is cut, which suffix a
 * taken name gets, what rights a saved file ends up with, and what a kill in the middle of a save
 * leaves behind. The last test resolves the Desktop folder from a made-up home and environment.
 * Rows that touch the disk each work in their own temporary folder, so none depends on another's
 * files. The umask belongs to the whole process, so the test that changes it puts it back before
 * checking anything. The kill test needs a second program, new-file-writer-child, whose printed
 * lines tell it when to strike.
 */
#include "services/pdf/DesktopFolder.h"
#include "services/pdf/NewFileWriter.h"

#include "PositiveWait.h"
#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The file-name limits, the no-overwrite rule and the crash-safe naming both exports share, and the Desktop folder
// search.
class TestNewFileWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs slots by name: a slot ending in _data fills a table, and the slot without that
    // ending runs once per row. Renaming one means renaming the other.
    void fitsNameLimit_data();
    void fitsNameLimit();
    void neverOverwrites_data();
    void neverOverwrites();
    void savedDocumentTakesTheUmask_data();
    void savedDocumentTakesTheUmask();
    void killedMidSaveLeavesNoEmptyFile_data();
    void killedMidSaveLeavesNoEmptyFile();
    void desktopFolder_data();
    void desktopFolder();
};

namespace {

// The syllables are consecutive, not one repeated, so a name cut at the wrong end or in the middle
// fails the comparison even when its length is right.
QString hangul(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(0xAC00 + i);  // three UTF-8 bytes each
    return text;
}

} // namespace

// Lets a Naming travel through a QTest column, which stores its values by meta-type. It has to
// stand before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(NewFileWriter::Naming)

void TestNewFileWriter::fitsNameLimit_data()
{
    // The stem is the only part that gives way; suffix and extension are kept whole.
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short name unchanged") << "회의록" << "" << ".pdf" << "회의록.pdf";
    // The extension takes 4 of the 255 bytes and leaves 251. 83 syllables are 249 bytes, while 84
    // would be 252, so the name ends at 253 bytes.
    QTest::newRow("85 Hangul syllables: 255 bytes of stem, cut to 83 for the extension")
        << hangul(85) << "" << ".pdf" << hangul(83) + ".pdf";
    // Suffix and extension take 3 + 4 bytes and leave 248: 82 syllables are 246 bytes, 83 would be
    // 249.
    QTest::newRow("the suffix of a taken name still fits") << hangul(85) << " 12" << ".pdf" << hangul(82) + " 12.pdf";
    // After 250 letters only one of the 251 bytes is left, too few for the first emoji, so both
    // emoji go and the name is 254 bytes long.
    QTest::newRow("a cut never splits a four-byte character")
        << QString(250, QLatin1Char('a')) + QString::fromUtf8("😀😀") << "" << ".pdf"
        << QString(250, QLatin1Char('a')) + ".pdf";
    // The suffix and extension take 3 + 5 bytes, so 247 one-byte letters fill the limit exactly; a
    // cut that stops one byte early fails here.
    QTest::newRow("ASCII cut to exactly 255 bytes") << QString(300, QLatin1Char('b')) << "(1)" << ".docx"
                                                   << QString(247, QLatin1Char('b')) + "(1).docx";
}

void TestNewFileWriter::fitsNameLimit()
{
    QFETCH(QString, stem);
    QFETCH(QString, suffix);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    const QString name = NewFileWriter::fitted(stem, suffix, extension);
    QCOMPARE(name, expected);
    // The limit counts UTF-8 bytes, not QChars: 85 Hangul syllables are 85 QChars but 255 bytes.
    QVERIFY(name.toUtf8().size() <= NewFileWriter::kMaxNameBytes);
    // An emoji is two QChars in a QString, so a cut between them would leave half a surrogate
    // pair.
    QVERIFY(name.isValidUtf16());
}

// Every way of naming the written file, forced in turn: this file system allows them all, and none of them may
// replace a file or leave its temporary behind.
void TestNewFileWriter::neverOverwrites_data()
{
    QTest::addColumn<NewFileWriter::Naming>("naming");
    QTest::newRow("an unnamed temporary linked to the name") << NewFileWriter::Naming::UnnamedLink;
    QTest::newRow("a rename that keeps what is there") << NewFileWriter::Naming::NoReplaceRename;
    QTest::newRow("a hard link of a named temporary") << NewFileWriter::Naming::HardLink;
    QTest::newRow("the last resort: a claim renamed over") << NewFileWriter::Naming::Claim;
}

// Asks for one taken name twice: the first save meets the user's file, the second meets that file
// and the first save's as well.
void TestNewFileWriter::neverOverwrites()
{
    QFETCH(NewFileWriter::Naming, naming);
#ifdef Q_OS_WIN
    if (naming != NewFileWriter::Naming::NoReplaceRename)
        QSKIP("Windows names the file one way: a move that never replaces a file");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        // The block closes this file before the first save, so its content is on disk when the
        // writer finds the name taken.
        QFile mine(dir.filePath(QStringLiteral("보고서.pdf")));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    const auto suffix = [](int n) { return QStringLiteral("(%1)").arg(n); };
    // The suffix function is called with 1 first: 보고서.pdf is taken, so this save gets (1); the
    // next finds (1) taken too and gets (2).
    const auto first = NewFileWriter::write(dir.path(), QStringLiteral("보고서.pdf"), suffix, "one", naming);
    const auto second = NewFileWriter::write(dir.path(), QStringLiteral("보고서.pdf"), suffix, "two", naming);
    QVERIFY2(first.ok() && second.ok(), qPrintable(first.error + second.error));
    // The outcome reports the way that was really used. Without this check a silent fallback to
    // another way would pass, and the row would prove nothing about its own.
    QCOMPARE(first.naming, naming);
    QCOMPARE(QFileInfo(first.path).fileName(), QStringLiteral("보고서(1).pdf"));
    QCOMPARE(QFileInfo(second.path).fileName(), QStringLiteral("보고서(2).pdf"));
    QFile mine(dir.filePath(QStringLiteral("보고서.pdf")));
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("mine"));
    QFile two(second.path);
    QVERIFY(two.open(QIODevice::ReadOnly));
    QCOMPARE(two.readAll(), QByteArray("two"));

    // A dangling link is a taken name as well: writing through it would create a file elsewhere.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere/x")), dir.filePath(QStringLiteral("link.pdf"))));
    const auto third = NewFileWriter::write(dir.path(), QStringLiteral("link.pdf"), suffix, "three", naming);
    QCOMPARE(QFileInfo(third.path).fileName(), QStringLiteral("link(1).pdf"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nowhere/x"))));
    // QDir leaves out names that begin with a dot unless QDir::Hidden is given, so without it a
    // leftover temporary would go unnoticed.
    const QStringList hidden = QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QLatin1Char(' '))));
}

// A document saved for others is saved as any program saves one: its rights are what the user's umask leaves of
// 0666, however it gets its name, and never the owner-only rights of a temporary file.
void TestNewFileWriter::savedDocumentTakesTheUmask_data()
{
    QTest::addColumn<NewFileWriter::Naming>("naming");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");
    // The text beside each way goes into the row's title, which keeps the twelve titles apart:
    // four ways times three masks.
    const std::pair<NewFileWriter::Naming, const char *> namings[] = {
        {NewFileWriter::Naming::UnnamedLink, "unnamed temporary"},
        {NewFileWriter::Naming::NoReplaceRename, "renamed temporary"},
        {NewFileWriter::Naming::HardLink, "hard-linked temporary"},
        {NewFileWriter::Naming::Claim, "claim renamed over"},
    };
    for (const auto &[naming, name] : namings) {
        // The leading zeros make these octal. The mode is 0666 with the mask's bits cleared: 022
        // leaves 0644, 077 leaves 0600 and 002 leaves 0664.
        QTest::addRow("umask 022, %s: readable by others", name) << naming << 022 << 0644;
        QTest::addRow("umask 077, %s: the user's alone", name) << naming << 077 << 0600;
        QTest::addRow("umask 002, %s: the group may write", name) << naming << 002 << 0664;
    }
}

void TestNewFileWriter::savedDocumentTakesTheUmask()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no umask or POSIX rights: a document takes its folder's access list");
#else
    QFETCH(NewFileWriter::Naming, naming);
    QFETCH(int, umask);
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The local variable hides the function of the same name, hence the :: prefix. The old mask is
    // restored right after the save and before the next QVERIFY2, because a failing check returns
    // at once and would leave the mask to the following tests.
    const mode_t saved = ::umask(mode_t(umask));
    const auto out = NewFileWriter::write(dir.path(), QStringLiteral("보고서.pdf"),
                                          [](int n) { return QStringLiteral("(%1)").arg(n); }, "%PDF-1.7\n", naming);
    ::umask(saved);
    QVERIFY2(out.ok(), qPrintable(out.error));
    QCOMPARE(out.naming, naming);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(out.path).constData(), &st), 0);
    // st_mode also holds the file type; the mask keeps only the nine permission bits, so 0100644
    // compares as 0644.
    QCOMPARE(int(st.st_mode & 0777), mode);
#endif
}

// A process killed at some moment of a save leaves either no document or the whole one under a name: the empty
// claim taken before the content was written stayed behind in 20 of 20 kills, each taking its name.
void TestNewFileWriter::killedMidSaveLeavesNoEmptyFile_data()
{
    QTest::addColumn<QByteArray>("killAfter");  // the child's line after which it is killed
    // The child flushes this line just before it calls the writer, so seeing it means that save is
    // about to start or already running.
    QTest::newRow("killed in its first save") << QByteArray("saving 1\n");
    // The child prints this only after its third save has returned, so at least three whole
    // documents are there at the kill. It stops by itself after eight saves, which leaves room for
    // the kill to land.
    QTest::newRow("killed in a later save, beside whole documents") << QByteArray("saving 4\n");
}

void TestNewFileWriter::killedMidSaveLeavesNoEmptyFile()
{
    QFETCH(QByteArray, killAfter);
    constexpr int kMegabytes = 32;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The child program is started from the test's own folder, so it must be built there.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Read as text: the child's C runtime ends its lines with CR LF on Windows.
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/new-file-writer-child"),
                {dir.path(), QString::number(kMegabytes)}, QIODevice::ReadWrite | QIODevice::Text);
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    QByteArray said;
    // Output can arrive in pieces, so it is gathered and the whole of it searched each time. A
    // child that ends early stops the wait at once instead of using up the 60 seconds.
    const bool reached = positive_wait::until([&]() {
        said += child.readAllStandardOutput();
        return said.contains(killAfter) || child.state() == QProcess::NotRunning;
    }, std::chrono::seconds(60));
    // The kill gives the child no chance to tidy up. The folder is read only after
    // waitForFinished, when nothing can change in it any more.
    child.kill();
    QVERIFY(child.waitForFinished());
    QVERIFY2(reached && said.contains(killAfter), said.constData());
    // Picks up lines printed between the last poll and the kill; without them the count of
    // finished saves could be too low.
    said += child.readAllStandardOutput();
    const int saved = int(said.count("saved "));

    // Must be built exactly as the child builds its own: 9 bytes of header and 32 << 20 letters,
    // 33,554,441 bytes in all.
    QByteArray document = "%PDF-1.7\n";
    document += QByteArray(qsizetype(kMegabytes) << 20, 'x');
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // One file more than reported is allowed, because the kill can fall after a document got its
    // name but before "saved N" was printed. With three saves reported, three or four files are
    // right.
    QVERIFY2(files.size() >= saved && files.size() <= saved + 1, qPrintable(files.join(QLatin1Char(' '))));
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing sizes first spares reading a file that is already wrong, and the message gives
        // the size rather than megabytes of content.
        QVERIFY2(file.size() == document.size() && file.readAll() == document,
                 qPrintable(QStringLiteral("%1 holds %2 bytes").arg(name).arg(file.size())));
    }
}

// Where the profile folder comes from in a row.
enum class Profile {
    UserProfile,  // USERPROFILE set to <home>/profile, HOME set as well
    HomeOnly,     // HOME alone, as in any Linux session
    Neither,      // no HOME and no USERPROFILE
};
Q_DECLARE_METATYPE(Profile)

void TestNewFileWriter::desktopFolder_data()
{
    QTest::addColumn<QStringList>("folders");      // made under the temporary home
    QTest::addColumn<QString>("sessionDesktop");   // XDG_DESKTOP_DIR of user-dirs.dirs; empty: none written
    QTest::addColumn<Profile>("profile");
    // Carried as an int and cast back for the call to locate().
    QTest::addColumn<int>("fallbacks");
    QTest::addColumn<QString>("expected");         // relative to the home ("." for the home itself); "TMP" for the
                                                   // temporary folder
    const int pdf = int(DesktopFolder::Fallbacks::PdfExport);
    const int reports = int(DesktopFolder::Fallbacks::Reports);
    QTest::newRow("the session's Desktop when it exists") << QStringList{"바탕 화면", "Desktop"} << "바탕 화면"
                                                        << Profile::HomeOnly << pdf << "바탕 화면";
    QTest::newRow("a session Desktop that is missing: ~/Desktop") << QStringList{"Desktop"} << "없는 폴더"
                                                                 << Profile::HomeOnly << pdf << "Desktop";
    QTest::newRow("pdf: no Desktop, the profile's Documents") << QStringList{"profile/Documents"} << ""
                                                             << Profile::UserProfile << pdf << "profile/Documents";
    QTest::newRow("pdf: the profile's OneDrive Desktop first")
        << QStringList{"profile/Documents", "profile/OneDrive/Desktop"} << "" << Profile::UserProfile << pdf
        << "profile/OneDrive/Desktop";
    // Both Documents folders exist, so the result shows which variable was followed.
    QTest::newRow("pdf: USERPROFILE, when set, is the profile rather than HOME")
        << QStringList{"Documents", "profile/Documents"} << "" << Profile::UserProfile << pdf << "profile/Documents";
    QTest::newRow("pdf: no Desktop and no USERPROFILE: HOME's Documents, not the temporary folder")
        << QStringList{"Documents"} << "" << Profile::HomeOnly << pdf << "Documents";
    QTest::newRow("pdf: no Desktop and no USERPROFILE: HOME's OneDrive Desktop before its Documents")
        << QStringList{"Documents", "OneDrive/Desktop"} << "" << Profile::HomeOnly << pdf << "OneDrive/Desktop";
    QTest::newRow("pdf: nothing at all under HOME: the temporary folder") << QStringList{} << "" << Profile::HomeOnly
                                                                          << pdf << "TMP";
    QTest::newRow("reports: a profile without Desktop takes the profile") << QStringList{"profile/Documents"} << ""
                                                                         << Profile::UserProfile << reports
                                                                         << "profile";
    // Same folders and profile as the PDF row that ends in Documents; only the fallbacks differ,
    // and reports pass over Documents.
    QTest::newRow("reports: no Desktop and no USERPROFILE: HOME itself, not the temporary folder")
        << QStringList{"Documents"} << "" << Profile::HomeOnly << reports << ".";
    QTest::newRow("reports: neither HOME nor USERPROFILE: the temporary folder") << QStringList{} << ""
                                                                                << Profile::Neither << reports
                                                                                << "TMP";
    // Documents exists under the temporary home, but no variable leads to it.
    QTest::newRow("pdf: neither HOME nor USERPROFILE: the temporary folder") << QStringList{"Documents"} << ""
                                                                            << Profile::Neither << pdf << "TMP";
}

void TestNewFileWriter::desktopFolder()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, sessionDesktop);
    QFETCH(Profile, profile);
    QFETCH(int, fallbacks);
    QFETCH(QString, expected);
#ifdef Q_OS_WIN
    QSKIP("the desktop session's rules (xdg-user-dir); TestDesktopFolder has Windows' own");
#endif
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QDir root(home.path());
    for (const QString &folder : folders)
        QVERIFY(root.mkpath(folder));
    // Made for every row, even without a user-dirs.dirs in it, so that XDG_CONFIG_HOME never leads
    // to the real user's settings.
    QVERIFY(root.mkpath(QStringLiteral("config")));
    if (!sessionDesktop.isEmpty()) {
        QFile dirs(root.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // $HOME is written out literally, for the reader of the file to replace with the HOME set
        // below. The quotes keep a name with a space, such as 바탕 화면, in one piece.
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/" + sessionDesktop.toUtf8() + "\"\n");
    }
    // Taken once the row's own folders and settings are in place, so any difference at the end
    // comes from the search.
    const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Starts empty rather than as a copy of the test's environment, so the HOME or USERPROFILE of
    // whoever runs the test cannot reach the search.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    if (profile != Profile::Neither)
        environment.insert(QStringLiteral("HOME"), home.path());
    if (profile == Profile::UserProfile)
        environment.insert(QStringLiteral("USERPROFILE"), root.filePath(QStringLiteral("profile")));

    const auto out =
        runTask(DesktopFolder::locate(DesktopFolder::Fallbacks(fallbacks), environment, DesktopFolder::Rules::Xdg));
    QVERIFY2(out.value, out.describe().constData());
    // Cleaning both sides lets the expected "." match: it gives the home's path with "/." at the
    // end, which cleanPath removes.
    QCOMPARE(QDir::cleanPath(*out.value),
             QDir::cleanPath(expected == QLatin1String("TMP") ? QDir::tempPath() : root.filePath(expected)));
    // Only looked for: no folder is made on the way.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// Gives the test a QCoreApplication, which applicationDirPath() relies on to find the child, and
// needs no display.
QTEST_GUILESS_MAIN(TestNewFileWriter)
#include "TestNewFileWriter.moc"
