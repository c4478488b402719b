/*
 * Checks how the program registers itself as handler of rovedizoz links on a Linux desktop. Two
 * table-driven tests cover the pure text steps: quoting a program path for an Exec line, and
 * merging the default handler into the bytes of a mimeapps.list. The other tests call
 * registerScheme and read back the files it writes, then ask desktop tools for their view of them.
 * Those tests create a PrivateXdg first, because it redirects the XDG folders through the process
 * environment, and that has to be in place before anything is registered.
 */
#include "ProgramIcons.h"
#include "platform/linux/XdgUrlSchemeRegistration.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using host::XdgUrlSchemeRegistration;

namespace {

// A file that cannot be opened reads as empty, just like one with no content, so callers that need
// the file to exist must check for content themselves.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Private XDG folders for the length of a test.
struct PrivateXdg
{
    // Declared first, so it is destroyed last: the environment is restored before the temporary
    // folder is deleted.
    QTemporaryDir root;
    // The member initialisers run before the constructor body, so these hold the values from
    // before the redirection.
    QByteArray savedData = qgetenv("XDG_DATA_HOME");
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");

    PrivateXdg()
    {
        // Child processes inherit these variables, so xdg-mime and gio look in the same private
        // folders as the code under test.
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    }
    ~PrivateXdg()
    {
        // A variable that was unset comes back set but empty, which the XDG base directory rules
        // treat the same as unset.
        qputenv("XDG_DATA_HOME", savedData);
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    [[nodiscard]] QString dataHome() const { return root.filePath(QStringLiteral("data")); }
    [[nodiscard]] QString configHome() const { return root.filePath(QStringLiteral("config")); }
    [[nodiscard]] QString desktopFile() const { return dataHome() + QStringLiteral("/applications/velmora-ai.desktop"); }
    [[nodiscard]] QString mimeapps() const { return configHome() + QStringLiteral("/mimeapps.list"); }
};

} // namespace

class TestXdgUrlSchemeRegistration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void execLine_data();
    void execLine();
    void defaultHandler_data();
    void defaultHandler();
    void registersAtEveryStart();
    void entryShowsTheProgramsIcon();
    void desktopLaunchesTheProgramWithTheLink();
};

// Each row pairs a program path with the Exec value expected for it; an empty value means the path
// is refused.
void TestXdgUrlSchemeRegistration::execLine_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain: unquoted, as xdg-open's generic mode reads it")
        << u"/opt/velmora/VELMORA_AI"_qs << uR"(/opt/velmora/VELMORA_AI %u)"_qs;
    QTest::newRow("dots, dashes and underscores need no quotes")
        << u"/opt/velmora-1.0/bin_x/V.AI"_qs << uR"(/opt/velmora-1.0/bin_x/V.AI %u)"_qs;
    QTest::newRow("space") << u"/home/a b/VELMORA_AI"_qs << uR"("/home/a b/VELMORA_AI" %u)"_qs;
    QTest::newRow("a reserved character without an escape: quoted, as it stands")
        << u"/x/a=b(c)/V"_qs << uR"("/x/a=b(c)/V" %u)"_qs;
    // Two escaping layers add up here. Exec quoting puts one backslash before a quote, dollar or
    // backtick, and the string rules of desktop files then double that backslash, so the raw
    // literal really holds two.
    QTest::newRow("quote, dollar, backtick") << uR"(/x/"q"$HOME`id`/V)"_qs
                                             << uR"("/x/\\"q\\"\\$HOME\\`id\\`/V" %u)"_qs;
    // The same two layers turn one backslash into two by quoting, then into four by string
    // escaping.
    QTest::newRow("backslash becomes four") << uR"(/x\y/V)"_qs << uR"("/x\\\\y/V" %u)"_qs;
    // A literal percent is doubled, so 100%u becomes 100%%u and just the final %u is replaced by
    // the link. A percent alone does not call for quotes.
    QTest::newRow("percent is no field code") << u"/x/100%u/V"_qs << uR"(/x/100%%u/V %u)"_qs;
    QTest::newRow("percent inside quotes") << u"/x/100% b/V"_qs << uR"("/x/100%% b/V" %u)"_qs;
    QTest::newRow("Korean") << u"/home/사용자/V"_qs << uR"(/home/사용자/V %u)"_qs;
    QTest::newRow("relative path") << u"bin/VELMORA_AI"_qs << QString();
    QTest::newRow("newline cannot be carried") << u"/x\n/V"_qs << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestXdgUrlSchemeRegistration::execLine()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(XdgUrlSchemeRegistration::execLine(path), exec);
}

// Rows give the bytes of mimeapps.list before and after. The comparison is exact, so blank lines,
// line order and the final newline are part of the expectation.
void TestXdgUrlSchemeRegistration::defaultHandler_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no file") << QByteArray()
                             << "[Default Applications]\nx-scheme-handler/rovedizoz=velmora-ai.desktop\n"_qba;
    QTest::newRow("other sections kept")
        << "[Added Associations]\ntext/plain=vim.desktop;\n"_qba
        << "[Added Associations]\ntext/plain=vim.desktop;\n\n"
           "[Default Applications]\nx-scheme-handler/rovedizoz=velmora-ai.desktop\n"_qba;
    // The new line goes straight after the section's last entry and ahead of the blank line;
    // placed after the next header it would belong to another section.
    QTest::newRow("added to the existing section, before the next one")
        << "[Default Applications]\ntext/html=firefox.desktop\n\n[Removed Associations]\na/b=c.desktop\n"_qba
        << "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/rovedizoz=velmora-ai.desktop\n\n"
           "[Removed Associations]\na/b=c.desktop\n"_qba;
    // The second old entry has spaces around its equals sign, so a search for the exact text
    // "rovedizoz=" would miss it and leave two handlers.
    QTest::newRow("another handler replaced, duplicates dropped")
        << "# mine\n[Default Applications]\nx-scheme-handler/rovedizoz=old.desktop\nx-scheme-handler/rovedizoz = other.desktop\n"_qba
        << "# mine\n[Default Applications]\nx-scheme-handler/rovedizoz=velmora-ai.desktop\n"_qba;
    // The other scheme merely begins with the same letters, so the whole key has to match, not a
    // prefix.
    QTest::newRow("a similar type is left alone")
        << "[Default Applications]\nx-scheme-handler/rovedizozz=z.desktop\n"_qba
        << "[Default Applications]\nx-scheme-handler/rovedizozz=z.desktop\nx-scheme-handler/rovedizoz=velmora-ai.desktop\n"_qba;
    // Registration repeats at each start, so a second pass over its own output must add nothing.
    QTest::newRow("already registered is unchanged")
        << "[Default Applications]\nx-scheme-handler/rovedizoz=velmora-ai.desktop\n"_qba
        << "[Default Applications]\nx-scheme-handler/rovedizoz=velmora-ai.desktop\n"_qba;
}

void TestXdgUrlSchemeRegistration::defaultHandler()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(XdgUrlSchemeRegistration::withDefaultHandler(before), after);
}

void TestXdgUrlSchemeRegistration::registersAtEveryStart()
{
    PrivateXdg xdg;
    // The test writes mimeapps.list before registering, and QFile creates no folders. The
    // applications folder is not made here, so registerScheme has to create it.
    QDir().mkpath(xdg.configHome());
    {
        // The inner block closes the file, so its text is flushed before registerScheme reads it.
        QFile list(xdg.mimeapps());
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\ntext/html=firefox.desktop\n");
    }
    XdgUrlSchemeRegistration registration(u"/opt/Velmora AI/VELMORA_AI"_qs);
    registration.registerScheme();

    const QByteArray entry = readFile(xdg.desktopFile());
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    // The leading newline ties each match to the start of a line, so a longer key ending in the
    // same letters does not count.
    QVERIFY(entry.contains("\nType=Application\n"));
    QVERIFY(entry.contains("\nExec=\"/opt/Velmora AI/VELMORA_AI\" %u\n"));
    QVERIFY(entry.contains("\nMimeType=x-scheme-handler/rovedizoz;\n"));
    QVERIFY(entry.contains("\nNoDisplay=true\n"));
    QCOMPARE(readFile(xdg.mimeapps()),
             "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/rovedizoz=velmora-ai.desktop\n"_qba);

    // The next start, from another place, points the entry there; the user's other defaults stay.
    XdgUrlSchemeRegistration(u"/usr/local/bin/VELMORA_AI"_qs).registerScheme();
    QVERIFY(readFile(xdg.desktopFile()).contains("\nExec=/usr/local/bin/VELMORA_AI %u\n"));
    QVERIFY(readFile(xdg.mimeapps()).contains("text/html=firefox.desktop\n"));

    // The desktop's own tool agrees that we are the default.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Without xdg-mime the test still passes on the strength of the file checks above.
    if (xdgMime.isEmpty())
        return;
    QProcess query;
    query.start(xdgMime, {u"query"_qs, u"default"_qs, u"x-scheme-handler/rovedizoz"_qs});
    QVERIFY(query.waitForFinished(20000));
    QCOMPARE(query.readAllStandardOutput().trimmed(), "velmora-ai.desktop"_qba);
}

// Docks and task switchers find the entry by the window's class and show the icon it names; the entry stays out
// of the menus, and the desktop's own checker finds nothing wrong with it.
void TestXdgUrlSchemeRegistration::entryShowsTheProgramsIcon()
{
    PrivateXdg xdg;
    // The second argument is the window class that must come out as StartupWMClass.
    XdgUrlSchemeRegistration(u"/opt/Velmora AI/VELMORA_AI"_qs, u"Velmora AI"_qs).registerScheme();
    const QByteArray entry = readFile(xdg.desktopFile());
    QVERIFY(entry.contains("\nIcon=velmora-ai\n"));
    QVERIFY(entry.contains("\nStartupWMClass=Velmora AI\n"));
    QVERIFY(entry.contains("\nNoDisplay=true\n"));

    // The name resolves in the icon theme's own folders of the user, one picture of each size, the program's own.
    for (int size : host::ProgramIcons::kSizes) {
        // arg replaces both %1 marks, so a size of 48 would give the folder 48x48.
        const QString icon = xdg.dataHome() + u"/icons/hicolor/%1x%1/apps/velmora-ai.png"_qs.arg(size);
        const QByteArray bytes = readFile(icon);
        // Must come before the comparison below: two unreadable files would both read as empty and
        // compare equal.
        QVERIFY2(!bytes.isEmpty(), qPrintable(icon));
        QCOMPARE(bytes, readFile(host::ProgramIcons::file(size)));
        QCOMPARE(QImage::fromData(bytes, "PNG").size(), QSize(size, size));
    }

    QProcess validate;
    validate.start(u"desktop-file-validate"_qs, {xdg.desktopFile()});
    // Unlike xdg-mime and gio, this tool is required: if it cannot start, the test fails instead
    // of skipping.
    QVERIFY2(validate.waitForFinished(20000), "desktop-file-validate (desktop-file-utils) did not run");
    const QByteArray said = validate.readAllStandardOutput() + validate.readAllStandardError();
    // Printed output also counts as failure, so a warning is caught even when the exit code is 0.
    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0 && said.trimmed().isEmpty(),
             said.constData());
}

void TestXdgUrlSchemeRegistration::desktopLaunchesTheProgramWithTheLink()
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio is not installed");
    PrivateXdg xdg;
    // A stand-in program in a folder whose name needs every kind of quoting; it records its arguments. ("%",
    // written "%%" as the desktop-entry rules say, is left out: GLib looks for the program before expanding it.)
    const QString folder = xdg.root.filePath(uR"(odd "dir" $HOME `x` back\slash)"_qs);
    QVERIFY(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/handler");
    const QString record = xdg.root.filePath(QStringLiteral("args"));
    {
        // Closed at the end of the block, because Linux refuses to execute a file that is still
        // open for writing.
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Writes the argument count, then each argument on its own line. A link split at its space
        // would give 2 and three lines in all.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$VELMORA_TEST_RECORD\"\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    XdgUrlSchemeRegistration(program).registerScheme();

    const QString link = u"rovedizoz://login-callback#access_token=a&b=c d"_qs;
    QProcess open;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The record path travels by environment, so the link stays the program's sole argument.
    env.insert(QStringLiteral("VELMORA_TEST_RECORD"), record);
    open.setProcessEnvironment(env);
    open.start(gio, {u"open"_qs, link});
    QVERIFY(open.waitForFinished(20000));
    QVERIFY2(open.exitCode() == 0, open.readAllStandardError().constData());
    // gio may return before the handler has written. The shell creates the file before printf
    // fills it, so existence alone is not enough.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record) && !readFile(record).isEmpty(), 10000);
    QCOMPARE(QString::fromUtf8(readFile(record)), QStringLiteral("1\n") + link + QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(TestXdgUrlSchemeRegistration)
#include "TestXdgUrlSchemeRegistration.moc"
