#include "widgets/Icons.h"

#include <QImage>
#include <QPainter>
#include <QTest>

Q_DECLARE_METATYPE(Icons::Icon)

// Every icon is drawn on the shared 24-unit grid scaled to its box: it keeps to the box at any size and any place.
class TestIcons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void staysInsideItsBox_data();
    void staysInsideItsBox();
    void everyIconIsItsOwn();
};

void TestIcons::staysInsideItsBox_data()
{
    QTest::addColumn<Icons::Icon>("icon");
    QTest::addColumn<int>("size");
    using I = Icons::Icon;
    const std::pair<const char *, I> icons[] = {
        {"mail", I::Mail},       {"lock", I::Lock},         {"close", I::Close},      {"back", I::Back},
        {"warning", I::Warning}, {"check", I::Check},       {"eye", I::Eye},          {"crossed eye", I::EyeCrossed},
        {"keyboard", I::Keyboard}, {"camera", I::Camera},   {"person", I::Person},    {"update", I::Update},
        {"sign-out", I::SignOut}, {"chevron left", I::ChevronLeft}, {"chevron right", I::ChevronRight},
        {"bin", I::Bin},         {"phone", I::Phone},     {"gift", I::Gift},
        {"check circle", I::CheckCircle}, {"gavel", I::Gavel}, {"sparkles", I::Sparkles},
        {"calendar event", I::CalendarEvent}, {"numbers", I::Numbers}, {"group", I::Group}, {"tag", I::Tag},
        {"mood", I::Mood}, {"error report", I::ErrorReport}, {"quote", I::Quote}, {"notes", I::Notes},
        {"subtitles", I::Subtitles}, {"tree", I::Tree}, {"image", I::Image}, {"full screen", I::Fullscreen},
        {"plus", I::Plus}, {"minus", I::Minus}, {"focus", I::Focus},
    };
    // A grid scaled by the wrong factor, or not moved to the box, draws outside it or leaves it empty.
    for (const auto &[name, icon] : icons) {
        QTest::addRow("%s at 16 px", name) << icon << 16;
        QTest::addRow("%s at 56 px", name) << icon << 56;
    }
}

void TestIcons::staysInsideItsBox()
{
    QFETCH(Icons::Icon, icon);
    QFETCH(int, size);
    const int margin = 10;
    QImage image(size + 2 * margin, size + 2 * margin, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        const QTransform before = p.transform();
        Icons::paint(p, icon, QRectF(margin, margin, size, size), Qt::black);
        // The painter is handed back as it came.
        QCOMPARE(p.transform(), before);
        QVERIFY(!p.testRenderHint(QPainter::Antialiasing));
    }
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            const bool in = x >= margin - 1 && x <= margin + size && y >= margin - 1 && y <= margin + size;
            ++(in ? inside : outside);
        }
    QVERIFY2(inside > size, qPrintable(QStringLiteral("%1 pixels drawn").arg(inside)));
    QCOMPARE(outside, 0);
}

// The summary's eleven looks and the viewer's buttons are told apart by their glyphs alone: two names falling into
// one drawing (a case left out of the switch, a copied case) would give two sections the same icon.
void TestIcons::everyIconIsItsOwn()
{
    using I = Icons::Icon;
    QList<QImage> drawn;
    for (int i = 0; i <= int(I::Focus); ++i) {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        Icons::paint(p, I(i), QRectF(0, 0, 24, 24), Qt::black);
        p.end();
        for (qsizetype j = 0; j < drawn.size(); ++j)
            QVERIFY2(drawn.at(j) != image, qPrintable(QStringLiteral("icons %1 and %2 look the same").arg(j).arg(i)));
        drawn << image;
    }
}

QTEST_MAIN(TestIcons)
#include "TestIcons.moc"
