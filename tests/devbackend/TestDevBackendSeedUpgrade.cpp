// A saved state brought up to a newer seed: demo rows the user never changed take the seed's newer form, rows the
// user changed stay as they left them, in a state that records what it was given and in one saved before that
// record existed.

#include "server/DevBackend.h"
#include "model/State.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using devbackend::DevBackend;
using devbackend::DevBackendOptions;
using devbackend::Json;
using devbackend::State;
using devbackend::textAt;

namespace {

constexpr char kTable[] = "cloud_recording_ai_results";

Json &rowOf(Json &seed, const char *id)
{
    for (Json &row : seed["tables"][kTable]["rows"])
        if (textAt(row, "id") == QLatin1String(id))
            return row;
    static Json none;
    return none;
}

void writeJson(const QString &path, const Json &value)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(devbackend::dumpJson(value));
}

Json readJson(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? devbackend::parseJson(file.readAll()).value_or(Json()) : Json();
}

QString centreOf(State &state, const char *id)
{
    const Json *row = state.findRowByKey(QLatin1String(kTable), Json(id));
    return row ? textAt((*row)["result"].value("mindmap", Json::object()), "center") : u"<gone>"_s;
}

// The earlier seed: the demo's first two AI rows with an older mind map.
Json earlierSeed()
{
    Json seed = devbackend::parseJson(DevBackend::defaultSeed()).value_or(Json());
    seed["version"] = seed["version"].get<qint64>() - 1;
    seed["tables"][kTable].erase("former_row_digests");
    for (const char *id : {"ai-0001", "ai-0002"})
        rowOf(seed, id)["result"]["mindmap"] = Json{{"name", "옛 마인드맵"}, {"children", Json::array()}};
    return seed;
}

} // namespace

class TestDevBackendSeedUpgrade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void untouchedRowsFollowTheSeed_data();
    void untouchedRowsFollowTheSeed();
};

void TestDevBackendSeedUpgrade::untouchedRowsFollowTheSeed_data()
{
    QTest::addColumn<bool>("savedBeforeTheRecord");
    QTest::newRow("a state that records what it was given") << false;
    QTest::newRow("a state saved before that record, told by the seed's earlier digests") << true;
}

void TestDevBackendSeedUpgrade::untouchedRowsFollowTheSeed()
{
    QFETCH(bool, savedBeforeTheRecord);
    QTemporaryDir dir;
    DevBackendOptions options;
    options.port = 0;
    options.dataDir = dir.filePath(u"data"_s);
    options.seedPath = dir.filePath(u"seed.json"_s);
    const Json earlier = earlierSeed();
    writeJson(options.seedPath, earlier);
    {
        DevBackend first(options);
        QString error;
        QVERIFY2(first.start(&error), qPrintable(error));
        Json changed = *first.state().findRowByKey(QLatin1String(kTable), Json("ai-0002"));
        changed["result"]["mindmap"]["name"] = "내가 고친 마인드맵";
        first.state().upsert(QLatin1String(kTable), changed);
    }
    const QString stateFile = dir.filePath(u"data/state.json"_s);
    Json later = devbackend::parseJson(DevBackend::defaultSeed()).value_or(Json());
    Json saved = readJson(stateFile);
    if (savedBeforeTheRecord) {
        // As an older build wrote it: no digests. The seed names what its rows held before.
        saved.erase("seeded_digests");
        writeJson(stateFile, saved);
        Json former = Json::object();
        for (const Json &row : saved["tables"][kTable]["rows"])
            former[textAt(row, "id").toStdString()] = Json::array({State::rowDigest(row).toStdString()});
        // ai-0002 as the earlier seed gave it, not as the user changed it.
        Json earlierCopy = earlier;
        former["ai-0002"] = Json::array({State::rowDigest(rowOf(earlierCopy, "ai-0002")).toStdString()});
        later["tables"][kTable]["former_row_digests"] = former;
    }
    writeJson(options.seedPath, later);

    DevBackend second(options);
    QString error;
    QVERIFY2(second.start(&error), qPrintable(error));
    QCOMPARE(centreOf(second.state(), "ai-0001"), u"주간 기획 회의"_s);  // untouched: the seed's new mind map
    const Json *kept = second.state().findRowByKey(QLatin1String(kTable), Json("ai-0002"));
    QVERIFY(kept);
    QCOMPARE(textAt((*kept)["result"]["mindmap"], "name"), u"내가 고친 마인드맵"_s);  // the user's stays
    QCOMPARE(second.state().seedVersion(), later["version"].get<qint64>());
}

QTEST_MAIN(TestDevBackendSeedUpgrade)
#include "TestDevBackendSeedUpgrade.moc"
