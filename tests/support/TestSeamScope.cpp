// Seam scopes put back what was there before, also when the test leaves early.
#include "SeamScope.h"

#include <QTest>

#include <optional>

class TestSeamScope : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void environmentComesBack_data();
    void environmentComesBack();
    void replacedScopeRestoresFirst();
};

namespace {

constexpr char kName[] = "VELMORA_SEAM_SCOPE_TEST";

std::optional<QByteArray> current()
{
    return qEnvironmentVariableIsSet(kName) ? std::optional<QByteArray>(qgetenv(kName)) : std::nullopt;
}

void put(const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(kName, *value);
    else
        qunsetenv(kName);
}

} // namespace

void TestSeamScope::environmentComesBack_data()
{
    QTest::addColumn<std::optional<QByteArray>>("before");
    QTest::addColumn<std::optional<QByteArray>>("during");
    QTest::newRow("an old value comes back") << std::optional<QByteArray>("old") << std::optional<QByteArray>("new");
    QTest::newRow("an unset variable is unset again, not left empty")
        << std::optional<QByteArray>() << std::optional<QByteArray>("new");
    QTest::newRow("an empty value stays set, not unset") << std::optional<QByteArray>("") << std::optional<QByteArray>("x");
    QTest::newRow("unset for the scope, back after") << std::optional<QByteArray>("old") << std::optional<QByteArray>();
}

void TestSeamScope::environmentComesBack()
{
    QFETCH(std::optional<QByteArray>, before);
    QFETCH(std::optional<QByteArray>, during);
#ifdef Q_OS_WIN
    if (before && before->isEmpty())
        QSKIP("Windows keeps no variable with an empty value: setting one removes it");
#endif
    put(before);
    {
        const SeamScope scope = SeamScope::environment(kName, during);
        QCOMPARE(current(), during);
    }
    QCOMPARE(current(), before);
    qunsetenv(kName);
}

// Fixtures keep a scope as a member and assign a new one in each init(), also when the last cleanup() did not
// run (a failing init() skips it): the newer seam must hold until its scope ends, and the state from before the
// first must come back after.
void TestSeamScope::replacedScopeRestoresFirst()
{
    qputenv(kName, "original");
    SeamScope member;
    member = SeamScope::environment(kName, QByteArray("first test"));
    member = SeamScope::environment(kName, QByteArray("second test"));
    QCOMPARE(current(), std::optional<QByteArray>("second test"));
    member.restore();
    QCOMPARE(current(), std::optional<QByteArray>("original"));
    member.restore();  // once only
    QCOMPARE(current(), std::optional<QByteArray>("original"));
    qunsetenv(kName);
}

QTEST_GUILESS_MAIN(TestSeamScope)
#include "TestSeamScope.moc"
