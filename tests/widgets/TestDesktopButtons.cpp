/*
 * Checks how the desktop buttons respond to clicks and what they paint. Behaviour tests give a
 * button an action or take it away, and count the runs through a captured integer. Painting tests
 * fix a size, render the button into an image over the page colour, and search the pixels for
 * theme colours to find where the label starts and ends. Label positions are therefore measured
 * from what was drawn, not read from a layout.
 */
#include "theme/WidgetStyle.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/GoogleMark.h"

#include <QTest>

#include <memory>

namespace {

// Any kind other than "primary" or "outline" gives the outline button with a mark; the tests spell
// that kind "outline+mark".
std::unique_ptr<DesktopButtonBase> makeButton(const QString &kind, DesktopButtonBase::Action action)
{
    if (kind == QLatin1String("primary"))
        return std::make_unique<DesktopPrimaryButton>(QStringLiteral("로그인"), std::move(action));
    if (kind == QLatin1String("outline"))
        return std::make_unique<DesktopOutlineButton>(QStringLiteral("공유"), std::move(action));
    return std::make_unique<DesktopOutlineButton>(QStringLiteral("Google"), std::move(action), new GoogleMark);
}

// Horizontal extent of the pixels of one colour, or an empty range.
std::pair<int, int> columnsOf(const QImage &image, const QColor &color, int fromX = 0)
{
    // -1 in both means no pixel matched. Matching is exact, so blended edge pixels are not
    // counted.
    int first = -1, last = -1;
    for (int x = fromX; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == color) {
                if (first < 0)
                    first = x;
                last = x;
                // One hit settles the column. last is inclusive: hits in columns 130 to 169 give
                // {130, 169}.
                break;
            }
    return {first, last};
}

// The same, over the middle third of the rows only, where the rounded corners never reach: the label's ink.
std::pair<int, int> labelColumnsOf(const QImage &image, const QColor &color)
{
    // The copy keeps the full width, so the columns returned are still those of the whole image.
    // An image 54 pixels high is searched in rows 18 to 35.
    return columnsOf(image.copy(0, image.height() / 3, image.width(), image.height() / 3), color);
}

QImage renderOnWhite(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, and translucent parts of a button blend with what
    // lies beneath, so the background must be set before rendering.
    image.fill(theme::color(theme::Color::SurfaceBg));
    // Leaving out DrawWindowBackground keeps the widget's window background from covering the
    // fill, while children such as the mark are still drawn.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

class TestDesktopButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void actionDecidesEnabledAndClicks_data();
    void actionDecidesEnabledAndClicks();
    void actionThatTakesItselfAwayRunsOnce();
    void disabledFillIsFaint();
    void labelCentredWithoutMark();
    void markThenGapThenLabel();
    void labelSizedVariants_data();
    void labelSizedVariants();
    void labelWholeAtItsSizeHint_data();
    void labelWholeAtItsSizeHint();
};

void TestDesktopButtons::actionDecidesEnabledAndClicks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("primary") << QStringLiteral("primary");
    QTest::newRow("outline") << QStringLiteral("outline");
    QTest::newRow("outline with mark") << QStringLiteral("outline+mark");
}

void TestDesktopButtons::actionDecidesEnabledAndClicks()
{
    QFETCH(QString, kind);
    int runs = 0;
    const auto count = [&runs] { ++runs; };

    auto idle = makeButton(kind, {});
    idle->resize(240, idle->height());
    idle->show();
    QVERIFY(!idle->isEnabled());
    QTest::mouseClick(idle.get(), Qt::LeftButton);
    idle->click();
    QCOMPARE(runs, 0);

    idle->setAction(count);
    QVERIFY(idle->isEnabled());
    QTest::mouseClick(idle.get(), Qt::LeftButton);
    QCOMPARE(runs, 1);
    QTest::mouseClick(idle.get(), Qt::LeftButton);
    QCOMPARE(runs, 2);

    // A caller turning busy takes the action away and relabels; the button then ignores clicks again.
    idle->setAction({});
    idle->setLabel(QStringLiteral("확인 중..."));
    QVERIFY(!idle->isEnabled());
    QTest::mouseClick(idle.get(), Qt::LeftButton);
    QCOMPARE(runs, 2);
    QCOMPARE(idle->label(), QStringLiteral("확인 중..."));

    // Built with its action from the start, this button must be enabled without a setAction call.
    // runs carries on from the 2 left by the first button.
    auto ready = makeButton(kind, count);
    ready->resize(240, ready->height());
    ready->show();
    QCOMPARE(ready->height(), 54);
    QVERIFY(ready->isEnabled());
    QTest::mouseClick(ready.get(), Qt::LeftButton);
    QCOMPARE(runs, 3);
}

void TestDesktopButtons::actionThatTakesItselfAwayRunsOnce()
{
    int runs = 0;
    DesktopPrimaryButton button(QStringLiteral("로그인"));
    // The action replaces itself while it is still running and then uses its captured button, so
    // the button has to keep the running callable alive until it returns.
    button.setAction([&] {
        ++runs;
        button.setAction({});
        button.setLabel(QStringLiteral("확인 중..."));
    });
    button.resize(240, button.height());
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 1);
    QVERIFY(!button.isEnabled());
}

void TestDesktopButtons::disabledFillIsFaint()
{
    DesktopPrimaryButton button(QStringLiteral("확인 중..."));
    button.resize(240, button.height());
    // Translucent tokens must keep their alpha, or the disabled button turns into a solid black bar.
    const QColor idle = renderOnWhite(button).pixelColor(120, 4);
    // Lightness runs from 0 to 255. Black at 12% opacity over white gives about 224 and passes;
    // the same black with its alpha dropped gives 0.
    QVERIFY2(idle.lightness() > 200, qPrintable(idle.name()));
    button.setAction([] {});
    QCOMPARE(renderOnWhite(button).pixelColor(120, 4), theme::color(theme::Color::Primary));
}

void TestDesktopButtons::labelCentredWithoutMark()
{
    DesktopOutlineButton button(QStringLiteral("Apple"), [] {});
    button.resize(300, button.height());
    const QImage image = renderOnWhite(button);
    // Solid label pixels carry exactly the label colour; the anti-aliased edges do not, so allow a pixel.
    const auto [first, last] = columnsOf(image, theme::color(theme::Color::OutlineLabel));
    QVERIFY(first > 0);
    // last is inclusive, so the right edge is last + 1: ink from 130 to 169 is centred at (130 +
    // 169 + 1) / 2 = 150, half of the 300-pixel width.
    const double centre = (first + last + 1) / 2.0;
    QVERIFY2(std::abs(centre - 150.0) <= 1.5, qPrintable(QStringLiteral("label centred at %1").arg(centre)));
}

void TestDesktopButtons::markThenGapThenLabel()
{
    int runs = 0;
    auto *mark = new GoogleMark;
    DesktopOutlineButton button(QStringLiteral("Google"), [&runs] { ++runs; }, mark);
    button.resize(300, button.height());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QCOMPARE(mark->parentWidget(), &button);
    // A click on the logo is a click on the button.
    QTest::mouseClick(button.windowHandle(), Qt::LeftButton, {}, mark->geometry().center());
    // The event was sent to the window rather than to the button, so Qt chose the widget under the
    // pointer. A mark that kept the click for itself would leave runs at 0.
    QCOMPARE(runs, 1);
    QCOMPARE(mark->size(), QSize(19, 19));
    // Integer division: 35 / 2 gives 17, so the odd spare pixel falls below the mark.
    QCOMPARE(mark->y(), (54 - 19) / 2);

    const QImage image = renderOnWhite(button);
    // QRect::right() is the last column inside the mark, so the search starts one past it and
    // cannot take a mark pixel for label ink. With the mark ending at column 129 and ink starting
    // at 139, the gap below is 139 - 130 = 9.
    const auto [first, last] = columnsOf(image, theme::color(theme::Color::OutlineLabel), mark->geometry().right() + 1);
    QVERIFY(first > 0);
    // The gap is 9 px up to the label's first ink; a glyph's side bearing adds a pixel or two.
    const int gap = first - (mark->geometry().right() + 1);
    QVERIFY2(gap >= 9 && gap <= 11, qPrintable(QStringLiteral("gap %1").arg(gap)));
    // Mark, gap and label together are centred.
    const double centre = (mark->x() + last + 1) / 2.0;
    QVERIFY2(std::abs(centre - 150.0) <= 1.5, qPrintable(QStringLiteral("content centred at %1").arg(centre)));
}

void TestDesktopButtons::labelSizedVariants_data()
{
    QTest::addColumn<const theme::ButtonStyle *>("style");
    QTest::addColumn<QColor>("fill");   // at the button's top edge, away from the corners
    QTest::addColumn<QColor>("label");
    QTest::addColumn<QColor>("hoverLabel");
    // The colour renderOnWhite fills with, so a row expecting it as fill expects the button to
    // paint nothing there.
    const QColor white = theme::color(theme::Color::SurfaceBg);
    QTest::newRow("filled dialog button: near-black under a white label")
        << &theme::style::DialogButton << theme::color(theme::Color::Primary)
        << theme::color(theme::Color::OnPrimary) << theme::color(theme::Color::OnPrimary);
    QTest::newRow("danger: red fill, or a destructive choice looks like any other")
        << &theme::style::DialogDangerButton << theme::color(theme::Color::Danger)
        << theme::color(theme::Color::OnPrimary) << theme::color(theme::Color::OnPrimary);
    QTest::newRow("text button paints no fill over the card")
        << &theme::style::DialogTextButton << white << theme::color(theme::Color::Heading)
        << theme::color(theme::Color::Heading);
    QTest::newRow("form text button darkens its label under the mouse")
        << &theme::style::FormTextButton << white << theme::color(theme::Color::Body)
        << theme::color(theme::Color::Heading);
}

void TestDesktopButtons::labelSizedVariants()
{
    QFETCH(const theme::ButtonStyle *, style);
    QFETCH(QColor, fill);
    QFETCH(QColor, label);
    QFETCH(QColor, hoverLabel);
    const QString text = QStringLiteral("지금 받기");
    DesktopButton button(*style, text, [] {});
    // As large as the label with the paddings around it (rounded up): the whole label shows, nothing is elided.
    button.resize(button.sizeHint());
    const QSize textSize = QFontMetrics(style->text.font()).size(Qt::TextSingleLine, text);
    QCOMPARE(button.height(), textSize.height() + 2 * style->paddingV);
    QVERIFY(qAbs(button.width() - (textSize.width() + 2 * style->paddingH)) <= 1);
    QCOMPARE(button.shownLabel(), text);

    const QImage idle = renderOnWhite(button);
    QCOMPARE(idle.pixelColor(button.width() / 2, 1), fill);
    const auto [first, last] = labelColumnsOf(idle, label);
    // Both bounds leave one pixel of slack. At width 100 and paddingH 16, ink may start at column
    // 15 and end at column 84, where the exact limits would be 16 and 83.
    QVERIFY2(first >= style->paddingH - 1 && last <= button.width() - style->paddingH,
             qPrintable(QStringLiteral("label ink %1..%2 in %3").arg(first).arg(last).arg(button.width())));

    // Setting the attribute makes underMouse() true without moving a pointer. It is cleared
    // afterwards so the disabled render is not also a hovered one.
    button.setAttribute(Qt::WA_UnderMouse, true);
    const QImage hovered = renderOnWhite(button);
    QVERIFY(labelColumnsOf(hovered, hoverLabel).first >= 0);
    button.setAttribute(Qt::WA_UnderMouse, false);

    button.setEnabled(false);
    const QImage off = renderOnWhite(button);
    // -1 means no pixel in the middle rows has the enabled label's exact colour, so disabling must
    // recolour the label.
    QCOMPARE(labelColumnsOf(off, label).first, -1);
}

void TestDesktopButtons::labelWholeAtItsSizeHint_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    // A width rounded to the nearest pixel is a fraction short for some labels, which then lose their last
    // character to "···" at exactly the hinted width.
    for (const char *kind : {"outline+mark", "primary"})
        for (const QString &label : {QStringLiteral("처음부터 다시 보기"), QStringLiteral("Google로 계속하기"),
                                     QStringLiteral("Apple로 계속하기"), QStringLiteral("연간으로 변경"),
                                     QStringLiteral("₩60,180 결제하기"), QStringLiteral("로그인 화면으로")})
            QTest::addRow("%s: %s", kind, label.toUtf8().constData()) << QString::fromLatin1(kind) << label;
}

void TestDesktopButtons::labelWholeAtItsSizeHint()
{
    QFETCH(QString, kind);
    QFETCH(QString, label);
    auto button = makeButton(kind, [] {});
    button->setLabel(label);
    // The button was built with another label, so the hint has to follow setLabel; one kept from
    // construction would be measured for the wrong text.
    button->resize(button->sizeHint());
    QCOMPARE(button->shownLabel(), label);
}

QTEST_MAIN(TestDesktopButtons)
#include "TestDesktopButtons.moc"
