/*
 * Runs the scripts/check-rooms script as a separate process on small throwaway source trees and
 * judges it by its exit code and output. Each data row describes a tree of one or two files; run()
 * writes it to a temporary folder, points the script there through an environment variable and
 * hands back what the script answered. The include rows expect 0 for a permitted edge, or 1 with a
 * report that opens with the including file; the style rows look at the exit code alone.
 * VELMORA_SOURCE_DIR must be set in the environment, since the script's path is built from it.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The rooms check run on a small tree of its own: one file that includes another, or one line of code.
class TestCheckRooms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void includeEdges_data();
    void includeEdges();
    void styleRule_data();
    void styleRule();

private:
    struct Outcome
    {
        // Stays -1 when the script gave no verdict. The tests compare with 0 or 1, so such a run
        // fails permitted and forbidden rows alike.
        int exitCode = -1;
        QString output;
    };
    static Outcome run(const QMap<QString, QByteArray> &files);
};

TestCheckRooms::Outcome TestCheckRooms::run(const QMap<QString, QByteArray> &files)
{
    // Deleted with its contents on return, so no row sees another row's files. Being declared
    // before the process, it outlives it.
    QTemporaryDir tree;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = tree.filePath(it.key());
        // Opening a file for writing does not create its parent folders, and keys such as
        // "src/core/Clock.cpp" are nested.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A short write counts as a failure too. The file closes at the end of each pass, so its
        // bytes are flushed before the script starts.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return {};
    }
    QProcess check;
    // Starts from the full inherited environment, so the script still finds PATH and the rest;
    // only the root is added.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_ROOMS_ROOT"), tree.path());
    check.setProcessEnvironment(env);
    // Standard error joins standard output, so a failed row prints whatever the script said on
    // either.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/scripts/check-rooms"));
    // False after 60 seconds and also when the script could not be started; both give the default
    // outcome, with empty output.
    if (!check.waitForFinished(60'000))
        return {};
    return {check.exitCode(), QString::fromUtf8(check.readAll())};
}

void TestCheckRooms::includeEdges_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("include");
    // Where the include lands in the tree. For example, "../src/core/Settings.h" seen from host/
    // is src/core/Settings.h, and "protocol/Keychain.h" is found under protocol/include/.
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("host reaching into the app") << "host/Window.cpp"
                                                << "core/Settings.h"
                                                << "src/core/Settings.h" << false;
    QTest::newRow("host through a relative path into the app") << "host/Window.cpp"
                                                               << "../src/core/Settings.h"
                                                               << "src/core/Settings.h" << false;
    QTest::newRow("app reaching into the host") << "src/core/Channels.cpp"
                                                << "../../host/core/DeepLink.h"
                                                << "host/core/DeepLink.h" << false;
    QTest::newRow("the engine knowing the contract") << "engine/src/Engine.cpp"
                                                     << "protocol/Keychain.h"
                                                     << "protocol/include/protocol/Keychain.h" << false;
    QTest::newRow("host using the contract") << "host/channels/KeychainChannel.cpp"
                                             << "protocol/Keychain.h"
                                             << "protocol/include/protocol/Keychain.h" << true;
    QTest::newRow("app using the engine") << "src/core/Channels.cpp"
                                          << "engine/MethodChannel.h"
                                          << "engine/include/engine/MethodChannel.h" << true;
    QTest::newRow("core reaching up to widgets") << "src/core/Clock.cpp"
                                                 << "widgets/Card.h"
                                                 << "src/widgets/Card.h" << false;
    QTest::newRow("a domain type reaching up to services") << "src/features/workspace/domain/Share.h"
                                                           << "services/Cloud.h"
                                                           << "src/services/Cloud.h" << false;
    // The reverse of the row before it: the same two areas, but permitted in this direction.
    QTest::newRow("services taking a domain type") << "src/services/cloud/Cloud.h"
                                                   << "features/workspace/domain/Share.h"
                                                   << "src/features/workspace/domain/Share.h" << true;
    QTest::newRow("widgets reaching up to a feature") << "src/widgets/Card.cpp"
                                                      << "features/auth/presentation/Login.h"
                                                      << "src/features/auth/presentation/Login.h" << false;
    QTest::newRow("a feature reaching up to app/") << "src/features/auth/presentation/Login.cpp"
                                                   << "app/SessionFlow.h"
                                                   << "src/app/SessionFlow.h" << false;
    QTest::newRow("a feature using another feature's presentation")
        << "src/features/auth/presentation/Login.cpp"
        << "features/workspace/presentation/Workspace.h"
        << "src/features/workspace/presentation/Workspace.h" << false;
    // Differs from the row before it only in the target's layer: another feature's domain is open,
    // its presentation is not.
    QTest::newRow("a feature using another feature's domain") << "src/features/auth/presentation/Login.cpp"
                                                              << "features/workspace/domain/Share.h"
                                                              << "src/features/workspace/domain/Share.h" << true;
    QTest::newRow("a feature using its own presentation") << "src/features/workspace/presentation/shell/Sidebar.cpp"
                                                          << "features/workspace/presentation/Workspace.h"
                                                          << "src/features/workspace/presentation/Workspace.h" << true;
    QTest::newRow("app/ composing features") << "src/app/SessionFlow.cpp"
                                             << "features/auth/presentation/Login.h"
                                             << "src/features/auth/presentation/Login.h" << true;
    QTest::newRow("host reaching the app through an added include folder") << "host/Window.cpp"
                                                                           << "services/Cloud.h"
                                                                           << "src/services/Cloud.h" << false;
    // No Clock.moc exists in the tree; the second file is unrelated, so the include has nothing to
    // resolve to and must pass.
    QTest::newRow("a generated file is no edge") << "src/core/Clock.cpp"
                                                 << "Clock.moc"
                                                 << "src/core/Other.h" << true;
}

void TestCheckRooms::includeEdges()
{
    QFETCH(QString, from);
    QFETCH(QString, include);
    QFETCH(QString, to);
    QFETCH(bool, allowed);
    const Outcome outcome = run({{from, "#include \"" + include.toUtf8() + "\"\n"}, {to, "#pragma once\n"}});
    QVERIFY2(outcome.exitCode == (allowed ? 0 : 1), qPrintable(outcome.output));
    // Exit code 1 alone would not show which file was blamed. The include is the first line
    // written, so the output must begin like "host/Window.cpp:1:", with the path relative to the
    // tree's root.
    if (!allowed)
        QVERIFY2(outcome.output.startsWith(from + QStringLiteral(":1:")), qPrintable(outcome.output));
}

void TestCheckRooms::styleRule_data()
{
    QTest::addColumn<QString>("file");
    // The rows need the _qba suffix: a plain literal would be stored as QString and not match this
    // column's type.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("style sheet in a widget") << "src/widgets/Card.cpp"
                                             << "w->setStyleSheet(s);"_qba << false;
    QTest::newRow("literal colour in a feature") << "src/features/auth/presentation/Login.cpp"
                                                 << "p.setPen(QColor(255, 0, 0));"_qba << false;
    QTest::newRow("braced colour in the host") << "host/HostWindow.cpp"
                                               << "auto c = QColor{0x102030};"_qba << false;
    // Numeric colours as in the feature row above; only the folder, src/theme, makes them
    // acceptable.
    QTest::newRow("colour made in the theme") << "src/theme/Tokens.cpp"
                                              << "return QColor(0x1f, 0x2a, 0x44);"_qba << true;
    // The type name appears here without a bracket or brace right after it, so no colour is being
    // made.
    QTest::newRow("colour taken from the theme")
        << "src/widgets/Card.cpp"
        << "const QColor fill = theme::color(theme::Color::SurfaceBg);"_qba << true;
    QTest::newRow("a comment naming the rule") << "src/widgets/Card.cpp"
                                               << "// never QColor( here"_qba << true;
    QTest::newRow("a text naming it") << "src/widgets/Card.cpp"
                                      << R"(log("setStyleSheet(") ;)"_qba << true;
    // "toQColor(" contains "QColor(", so a plain substring search would wrongly report it.
    QTest::newRow("a function ending in the name") << "src/widgets/Card.cpp"
                                                   << "c = toQColor(value);"_qba << true;
}

void TestCheckRooms::styleRule()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, line);
    QFETCH(bool, allowed);
    const Outcome outcome = run({{file, line + '\n'}});
    QVERIFY2(outcome.exitCode == (allowed ? 0 : 1), qPrintable(outcome.output));
}

// Creates a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCheckRooms)
#include "TestCheckRooms.moc"
