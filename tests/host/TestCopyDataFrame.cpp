/*
 * Checks the byte frame that carries a deep link: an 8-byte header with id and payload size, then
 * the link as UTF-16LE with a closing zero unit. The table tests feed hand-built bytes to the
 * reading side, so they do not depend on the encoder. The last test joins both sides, taking one
 * encoded frame apart again. A refused payload shows as an empty string.
 */
#include "core/CopyDataFrame.h"

#include <QTest>
#include <QtEndian>

using host::CopyDataFrame;

namespace {

// UTF-16LE units, exactly as given (no terminating zero added).
QByteArray units(const QString &text)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    // Low byte first whatever the machine's order; it fills all size * 2 bytes, so none stays
    // uninitialized.
    qToLittleEndian<quint16>(text.utf16(), text.size(), out.data());
    return out;
}

QByteArray withZero(const QString &text)
{
    return units(text) + QByteArray(2, '\0');
}

} // namespace

class TestCopyDataFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void check_data();
    void check();
    void headerRefusesOversizeBeforePayload_data();
    void headerRefusesOversizeBeforePayload();
    void encodeRoundTrip();
};

void TestCopyDataFrame::check_data()
{
    const QString link = QStringLiteral("rovedizoz://Login-Callback#access_token=x");
    // The prefix with its # is 27 units, so the link has 8191; with the closing zero that is 8192
    // units, or 16384 bytes, the largest payload taken.
    const QString longestLink = QStringLiteral("rovedizoz://login-callback#") + QString(8191 - 27, QLatin1Char('a'));
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("expected");
    QTest::newRow("valid link, case kept") << 0x8001u << withZero(link) << link;
    QTest::newRow("16384 bytes with zero last") << 0x8001u << withZero(longestLink) << longestLink;
    QTest::newRow("16386 bytes") << 0x8001u << withZero(longestLink + QLatin1Char('a')) << QString();
    QTest::newRow("another id") << 0x8002u << withZero(link) << QString();
    QTest::newRow("odd size") << 0x8001u << withZero(link) + QByteArray(1, '\0') << QString();
    QTest::newRow("last unit not zero") << 0x8001u << units(link) << QString();
    QTest::newRow("empty payload") << 0x8001u << QByteArray() << QString();
    QTest::newRow("only the zero") << 0x8001u << QByteArray(2, '\0') << QString();
    QTest::newRow("no deep link") << 0x8001u << withZero(QStringLiteral("https://example.com")) << QString();
    QTest::newRow("look-alike scheme") << 0x8001u << withZero(QStringLiteral("rovedİzoz://login-callback"))
                                       << QString();
    QTest::newRow("text after an inner zero is cut off")
        << 0x8001u << withZero(QStringLiteral("rovedizoz://login-callback") + QChar(u'\0') + QStringLiteral("evil"))
        << QStringLiteral("rovedizoz://login-callback");
    QTest::newRow("inner zero inside the prefix")
        << 0x8001u << withZero(QStringLiteral("rovedizoz://login") + QChar(u'\0') + QStringLiteral("-callback"))
        << QString();
}

void TestCopyDataFrame::check()
{
    QFETCH(quint32, id);
    QFETCH(QByteArray, payload);
    QFETCH(QString, expected);
    QCOMPARE(CopyDataFrame::deepLinkOf(id, payload), expected);
}

void TestCopyDataFrame::headerRefusesOversizeBeforePayload_data()
{
    QTest::addColumn<quint32>("size");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("limit") << 16384u << true;
    QTest::newRow("one above") << 16385u << false;
    QTest::newRow("huge") << 0xFFFFFFFFu << false;
    // The size check has only an upper limit, so 0 passes it; deepLinkOf then answers the empty
    // payload with an empty string.
    QTest::newRow("zero is read, then refused by the frame rules") << 0u << true;
}

void TestCopyDataFrame::headerRefusesOversizeBeforePayload()
{
    QFETCH(quint32, size);
    QFETCH(bool, acceptable);
    QByteArray header(8, Qt::Uninitialized);
    // Id in bytes 0 to 3, size in bytes 4 to 7. No payload follows, so the size is judged from the
    // header alone.
    qToLittleEndian<quint32>(0x8001u, header.data());
    qToLittleEndian<quint32>(size, header.data() + 4);
    const CopyDataFrame::Header parsed = CopyDataFrame::readHeader(header);
    QCOMPARE(parsed.id, 0x8001u);
    QCOMPARE(parsed.payloadBytes, size);
    QCOMPARE(CopyDataFrame::payloadSizeAcceptable(parsed), acceptable);
}

void TestCopyDataFrame::encodeRoundTrip()
{
    // The Korean letters take one unit each, giving 38 units: a payload of 39 * 2 = 78 bytes and a
    // frame of 86.
    const QString link = QStringLiteral("rovedizoz://checkout-return?session=녹음");
    const QByteArray frame = CopyDataFrame::encode(link);
    QCOMPARE(frame.size(), 8 + (link.size() + 1) * 2);
    const CopyDataFrame::Header header = CopyDataFrame::readHeader(frame);
    QCOMPARE(header.id, CopyDataFrame::kDeepLinkId);
    QCOMPARE(qsizetype(header.payloadBytes), (link.size() + 1) * 2);
    QCOMPARE(CopyDataFrame::deepLinkOf(header.id, QByteArrayView(frame).sliced(8)), link);
}

QTEST_GUILESS_MAIN(TestCopyDataFrame)
#include "TestCopyDataFrame.moc"
