/*
 * Checks which variable decides the base folder, and that asking for a named folder beneath it
 * also creates that folder. Each case builds its own QProcessEnvironment, which starts empty, so
 * the variables of the test process are neither read into it nor changed.
 */
#include "core/RoamingFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestRoamingFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void base_data();
    void base();
    void folderIsCreated();
};

void TestRoamingFolder::base_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("expected");

    QTest::newRow("APPDATA wins over the profile")
        << QStringList{"APPDATA=/r/appdata", "USERPROFILE=/r/profile", "XDG_CONFIG_HOME=/r/xdg"} << "/r/appdata";
    QTest::newRow("profile folder when APPDATA is missing")
        << QStringList{"USERPROFILE=/r/profile", "XDG_CONFIG_HOME=/r/xdg"} << "/r/profile";
    // The variable is there with an empty value, which QProcessEnvironment keeps apart from a
    // missing one: a choice made on contains() alone would stop at it.
    QTest::newRow("an empty APPDATA would mean the root: skipped")
        << QStringList{"APPDATA=", "USERPROFILE=/r/profile"} << "/r/profile";
    QTest::newRow("neither set: the XDG config folder, never the root")
        << QStringList{"XDG_CONFIG_HOME=/r/xdg", "HOME=/r/home"} << "/r/xdg";
    QTest::newRow("nothing set at all: ~/.config") << QStringList{"HOME=/r/home"} << "/r/home/.config";
    QTest::newRow("trailing slash does not double up") << QStringList{"APPDATA=/r/appdata/"} << "/r/appdata";
}

void TestRoamingFolder::base()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, expected);
    QProcessEnvironment env;
    // Section 0 is the name and everything from section 1 on is the value, so a value may itself
    // hold a '='. "APPDATA=" becomes the name APPDATA with an empty value.
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QCOMPARE(RoamingFolder::base(env), expected);
}

void TestRoamingFolder::folderIsCreated()
{
    QTemporaryDir dir;
    QProcessEnvironment env;
    env.insert(QStringLiteral("APPDATA"), dir.path());
    const QString path = RoamingFolder::folder(QStringLiteral("ai_summary_overrides"), env);
    QCOMPARE(path, dir.path() + QStringLiteral("/Velmora AI/ai_summary_overrides"));
    QVERIFY(QDir(path).exists());
}

QTEST_GUILESS_MAIN(TestRoamingFolder)
#include "TestRoamingFolder.moc"
