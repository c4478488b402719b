#include "services/backend/TableQuery.h"

#include <QTest>

class TestTableQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queryString_data();
    void queryString();
};

void TestTableQuery::queryString_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("spaces in the column list are dropped")
        << "display_name, avatar_url, email" << "u1" << "select=display_name,avatar_url,email&id=eq.u1&limit=1";
    QTest::newRow("quoted names keep their spaces") << "\"my col\", b" << "u1" << "select=%22my%20col%22,b&id=eq.u1&limit=1";
    QTest::newRow("a value cannot add parameters") << "*" << "a&limit=9#x" << "select=*&id=eq.a%26limit%3D9%23x&limit=1";
}

void TestTableQuery::queryString()
{
    QFETCH(QString, columns);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    TableQuery query(QStringLiteral("user_profiles"));
    query.select(columns).eq(QStringLiteral("id"), value).limit(1);
    QCOMPARE(query.queryString(), expected);
}

QTEST_GUILESS_MAIN(TestTableQuery)
#include "TestTableQuery.moc"
