#include "services/pdf/DesktopFolder.h"

#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kShellFolders = u"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"_s;

// reg.exe's answer to `reg query <key> /v Desktop`, as Windows prints it.
QString regAnswer(const QString &type, const QString &value)
{
    return u"\r\n"_s + QString(kShellFolders).replace(u"HKCU"_s, u"HKEY_CURRENT_USER"_s) + u"\r\n    Desktop    "_s + type +
           u"    "_s + value + u"\r\n\r\n"_s;
}

QProcessEnvironment environmentOf(const QStringList &names)
{
    QProcessEnvironment environment;
    for (const QString &name : names)
        environment.insert(name, u"/from/"_s + name);
    return environment;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// Where exported documents go under the Windows shell's rules: an AI-note PDF to the Desktop the registry names
// (read with the system's `reg` tool, its %VARIABLES% expanded), a report to the profile's Desktop without asking
// the registry, and the fallbacks after them. On Windows the real registry of the user is read and written; on
// Linux a stand-in `reg` on the PATH answers as Windows' does.
class TestDesktopFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void registryValue_data();
    void registryValue();
    void windowsRules_data();
    void windowsRules();

private:
    /// Names `value` (of `type`) as the user's Desktop in the registry, or no Desktop value when value is empty.
    void nameDesktop(const QString &type, const QString &value);

    QTemporaryDir m_tools;
    std::optional<QString> m_savedDesktop;  // Windows: the user's own value, put back at the end
};

void TestDesktopFolder::initTestCase()
{
    QVERIFY(m_tools.isValid());
#ifdef Q_OS_WIN
    QProcess query;
    query.start(u"reg"_s, {u"query"_s, kShellFolders, u"/v"_s, u"Desktop"_s});
    QVERIFY(query.waitForFinished(30'000));
    if (query.exitCode() == 0)
        m_savedDesktop = DesktopFolder::registryValue(QString::fromLocal8Bit(query.readAllStandardOutput()), {});
#else
    // The stand-in answers only the query the app must make, word for word; anything else fails as reg does.
    QFile tool(m_tools.filePath(u"reg"_s));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n"
               "[ \"$1\" = query ] && [ \"$2\" = '" + kShellFolders.toUtf8() + "' ] && [ \"$3\" = /v ] && "
               "[ \"$4\" = Desktop ] && [ $# -eq 4 ] || exit 1\n"
               "[ -f \"$FAKE_REG_ANSWER\" ] || exit 1\n"
               "cat \"$FAKE_REG_ANSWER\"\n");
    tool.close();
    QVERIFY(tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // QProcess finds a program on the test's own PATH.
    qputenv("PATH", QFile::encodeName(m_tools.path()) + ':' + qgetenv("PATH"));
#endif
}

void TestDesktopFolder::cleanupTestCase()
{
#ifdef Q_OS_WIN
    if (m_savedDesktop)
        nameDesktop(u"REG_EXPAND_SZ"_s, *m_savedDesktop);
#endif
}

void TestDesktopFolder::nameDesktop(const QString &type, const QString &value)
{
#ifdef Q_OS_WIN
    if (value.isEmpty())
        run(u"reg"_s, {u"delete"_s, kShellFolders, u"/v"_s, u"Desktop"_s, u"/f"_s});
    else
        QVERIFY(run(u"reg"_s, {u"add"_s, kShellFolders, u"/v"_s, u"Desktop"_s, u"/t"_s, type, u"/d"_s, value, u"/f"_s}));
#else
    const QString answer = m_tools.filePath(u"answer"_s);
    QFile::remove(answer);
    if (value.isEmpty())
        return;
    QFile file(answer);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(regAnswer(type, value).toLocal8Bit());
#endif
}

void TestDesktopFolder::registryValue_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("variables");  // set, each to /from/<name>
    QTest::addColumn<QString>("expected");       // "-": nothing found
    QTest::newRow("an expandable value with its variable")
        << regAnswer(u"REG_EXPAND_SZ"_s, u"%USERPROFILE%\\Desktop"_s) << QStringList{u"USERPROFILE"_s}
        << u"/from/USERPROFILE\\Desktop"_s;
    QTest::newRow("the variable named in another case")
        << regAnswer(u"REG_EXPAND_SZ"_s, u"%UserProfile%\\Desktop"_s) << QStringList{u"USERPROFILE"_s}
        << u"/from/USERPROFILE\\Desktop"_s;
    QTest::newRow("two variables") << regAnswer(u"REG_EXPAND_SZ"_s, u"%HOMEDRIVE%%HOMEPATH%\\바탕 화면"_s)
                                   << QStringList{u"HOMEDRIVE"_s, u"HOMEPATH"_s}
                                   << u"/from/HOMEDRIVE/from/HOMEPATH\\바탕 화면"_s;
    QTest::newRow("a variable not set stays as written")
        << regAnswer(u"REG_EXPAND_SZ"_s, u"%NOSUCH%\\Desktop"_s) << QStringList{} << u"%NOSUCH%\\Desktop"_s;
    QTest::newRow("a lone percent sign is no variable")
        << regAnswer(u"REG_SZ"_s, u"D:\\100% Desktop"_s) << QStringList{} << u"D:\\100% Desktop"_s;
    QTest::newRow("a plain value, trimmed") << regAnswer(u"REG_SZ"_s, u"D:\\Desk  "_s) << QStringList{}
                                            << u"D:\\Desk"_s;
    QTest::newRow("another value's type does not count")
        << regAnswer(u"REG_DWORD"_s, u"0x1"_s) << QStringList{} << u"-"_s;
    QTest::newRow("no Desktop line") << u"ERROR: The system was unable to find the specified registry key or value."_s
                                     << QStringList{} << u"-"_s;
}

void TestDesktopFolder::registryValue()
{
    QFETCH(QString, output);
    QFETCH(QStringList, variables);
    QFETCH(QString, expected);
    const std::optional<QString> value = DesktopFolder::registryValue(output, environmentOf(variables));
    QCOMPARE(value.value_or(u"-"_s), expected);
}

void TestDesktopFolder::windowsRules_data()
{
    QTest::addColumn<QStringList>("folders");  // made under the temporary root; "profile" is USERPROFILE
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("desktop");      // the registry's Desktop value; "/" stands for the separator
    QTest::addColumn<int>("fallbacks");
    QTest::addColumn<QString>("expected");     // relative to the root; "TMP" for the temporary folder
    const int pdf = int(DesktopFolder::Fallbacks::PdfExport);
    const int reports = int(DesktopFolder::Fallbacks::Reports);
    const QStringList both{u"profile/Elsewhere"_s, u"profile/Desktop"_s};
    QTest::newRow("pdf: the registry's Desktop, its variable expanded")
        << both << u"REG_EXPAND_SZ"_s << u"%USERPROFILE%/Elsewhere"_s << pdf << u"profile/Elsewhere"_s;
    QTest::newRow("pdf: the variable written in another case")
        << both << u"REG_EXPAND_SZ"_s << u"%userprofile%/Elsewhere"_s << pdf << u"profile/Elsewhere"_s;
    QTest::newRow("pdf: a plain value names the folder as written")
        << both << u"REG_SZ"_s << u"ROOT/profile/Elsewhere"_s << pdf << u"profile/Elsewhere"_s;
    QTest::newRow("pdf: a registry folder that is gone: the profile's Desktop")
        << both << u"REG_EXPAND_SZ"_s << u"%USERPROFILE%/Gone"_s << pdf << u"profile/Desktop"_s;
    QTest::newRow("pdf: a variable not set leaves no folder: the profile's Desktop")
        << both << u"REG_EXPAND_SZ"_s << u"%NOSUCH%/Elsewhere"_s << pdf << u"profile/Desktop"_s;
    QTest::newRow("pdf: no registry value, no Desktop: the profile's Documents")
        << QStringList{u"profile/Documents"_s, u"home/Desktop"_s} << u""_s << u""_s << pdf << u"profile/Documents"_s;
    QTest::newRow("reports never ask the registry") << both << u"REG_EXPAND_SZ"_s << u"%USERPROFILE%/Elsewhere"_s
                                                    << reports << u"profile/Desktop"_s;
    QTest::newRow("reports: a profile without Desktop takes the profile, not the home's Desktop")
        << QStringList{u"profile/Elsewhere"_s, u"home/Desktop"_s} << u"REG_EXPAND_SZ"_s
        << u"%USERPROFILE%/Elsewhere"_s << reports << u"profile"_s;
}

void TestDesktopFolder::windowsRules()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, type);
    QFETCH(QString, desktop);
    QFETCH(int, fallbacks);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    for (const QString &folder : folders)
        QVERIFY(dir.mkpath(folder));
    desktop.replace(u"ROOT"_s, QDir::toNativeSeparators(root.path()));
    desktop.replace(u'/', QDir::separator());
    nameDesktop(type, desktop);

    QProcessEnvironment environment;
    for (const char *name : {"PATH", "SystemRoot", "TEMP", "TMP"})
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    environment.insert(u"FAKE_REG_ANSWER"_s, m_tools.filePath(u"answer"_s));
    environment.insert(u"HOME"_s, QDir::toNativeSeparators(dir.filePath(u"home"_s)));
    environment.insert(u"USERPROFILE"_s, QDir::toNativeSeparators(dir.filePath(u"profile"_s)));

    const auto out = runTask(DesktopFolder::locate(DesktopFolder::Fallbacks(fallbacks), environment,
                                                   DesktopFolder::Rules::Windows));
    QVERIFY2(out.value, out.describe().constData());
    // Given as the system writes paths.
    QCOMPARE(*out.value, QDir::toNativeSeparators(expected == u"TMP"_s ? QDir::tempPath() : dir.filePath(expected)));
}

QTEST_GUILESS_MAIN(TestDesktopFolder)
#include "TestDesktopFolder.moc"
