/*
 * Checks the two steps from text to picture: ImageText::bytes() turns base64 text into bytes or
 * nothing, and ImageText::decode() turns the same text into an image or a null one. Each table row
 * states both results separately, because text can be good base64 and still hold no picture. The
 * good rows wrap one small PNG, encoded when the table is built, in different surroundings.
 */
#include "widgets/ImageText.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Encoded at run time by Qt's own PNG writer. The uneven 6 x 4 size lets the test notice swapped
// sides.
QByteArray pngBytes()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A real PNG header (with its checksum) that claims 100,000 x 100,000 pixels, and a few bytes of data.
constexpr char kHugePng[] = "iVBORw0KGgoAAAANSUhEUgABhqAAAYagCAYAAACoUgvIAAAADElEQVR4nGNgoAwAAABAAAG3NHzvAAAAAElFTkSuQmCC";

} // namespace

class TestImageText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decoding_data();
    void decoding();
};

void TestImageText::decoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QByteArray>>("bytes");
    QTest::addColumn<bool>("picture");
    const QByteArray png = pngBytes();
    const QString b64 = QString::fromLatin1(png.toBase64());
    // A table cell must have exactly its column's type, so plain bytes are wrapped in the optional
    // first.
    const auto some = [](const QByteArray &b) { return std::optional<QByteArray>(b); };
    const std::optional<QByteArray> none;

    QTest::newRow("bare base64") << b64 << some(png) << true;
    QTest::newRow("blanks and line ends around it are trimmed") << u" \n\t"_s + b64 + u"\r\n "_s << some(png) << true;
    QTest::newRow("a data address: what follows its last comma") << u"data:image/png;base64,"_s + b64 << some(png) << true;
    QTest::newRow("blanks after the comma are trimmed too") << u"data:image/png;base64,  "_s + b64 << some(png) << true;
    QTest::newRow("a comma with nothing after it") << u"data:image/png;base64,"_s << none << false;
    QTest::newRow("empty") << QString() << none << false;
    QTest::newRow("only blanks, a full-width one among them") << u" \u3000 "_s << none << false;
    // Eight characters are two whole base64 groups, so the blank is refused even where it splits
    // no group.
    QTest::newRow("a blank inside is no base64") << b64.left(8) + u' ' + b64.mid(8) << none << false;
    QTest::newRow("a line break inside is no base64") << b64.left(8) + u'\n' + b64.mid(8) << none << false;
    QTest::newRow("letters outside the alphabet") << u"마인드맵 이미지"_s << none << false;
    QTest::newRow("a Latin-1 letter would read as \"?\" if narrowed") << u"QUJD\u00e9"_s << none << false;
    // This alphabet writes - for + and _ for /, so the expected bytes come from the same text in
    // the standard letters.
    QTest::newRow("the URL-safe alphabet") << u"-_-_"_s << some(QByteArray::fromBase64("+/+/")) << false;
    QTest::newRow("both alphabets mixed is neither") << u"+_+_"_s << none << false;
    QTest::newRow("bytes that are no picture") << u"aGVsbG8gd29ybGQ="_s << some("hello world") << false;
    QTest::newRow("a PNG header claiming 100,000 x 100,000 pixels")
        << QString::fromLatin1(kHugePng) << some(QByteArray::fromBase64(kHugePng)) << false;
}

void TestImageText::decoding()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QByteArray>, bytes);
    QFETCH(bool, picture);
    // No value and an empty byte array are different answers: empty text must give no value.
    QCOMPARE(ImageText::bytes(text), bytes);
    const QImage image = ImageText::decode(text);
    QCOMPARE(!image.isNull(), picture);
    if (picture)
        QCOMPARE(image.size(), QSize(6, 4));
}

QTEST_MAIN(TestImageText)
#include "TestImageText.moc"
