/*
 * Checks the popup in which a summary template is chosen: where it is placed, what its two columns
 * show, and what the awaiting caller gets. Most tests build a Window, start show() with an anchor
 * and a loader, take the card from the overlay host and read its visible buttons by position and
 * accessible name. The popup answers with a template, the basic one included, or with an empty
 * optional when dismissed or impossible to place. The card is there as soon as show() has started,
 * while its rows are waited for.
 */
#include "features/workspace/regenerate/DesktopSummaryTemplatePicker.h"

#include "MouseClick.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "core/async/Completion.h"
#include "theme/Tokens.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The category serves as both id and label, so the texts expected in the left column are the ids
// given here.
DesktopSummaryTemplate make(const QString &id, const QString &category, const QString &description = {})
{
    return {id, QStringLiteral("서식 ") + id, description, category, category};
}

// Two templates of "회의", one of "강의", two of "상담" given in this order: the categories of five, five... as
// the list counts them, largest first, equal ones in the order they first appear.
QList<DesktopSummaryTemplate> demoTemplates()
{
    // 회의 and 상담 tie at two and keep the order of their first templates, m1 before c1. 강의 has one
    // and comes last although it stands second here. Mixing the categories makes the grouping
    // gather m1 with m2.
    return {make(QStringLiteral("m1"), QStringLiteral("회의"), QStringLiteral("안건과 결정 사항")),
            make(QStringLiteral("l1"), QStringLiteral("강의")),
            make(QStringLiteral("c1"), QStringLiteral("상담")),
            make(QStringLiteral("m2"), QStringLiteral("회의")),
            make(QStringLiteral("c2"), QStringLiteral("상담"))};
}

// A window with its overlay, a background of a known colour and the regeneration bar's button as the anchor.
struct Window
{
    Window()
    {
        page.resize(900, 700);
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, theme::color(theme::Color::PageBg));
        page.setPalette(palette);
        anchor = new QPushButton(QStringLiteral("서식"), &page);
        // Puts the 470 wide popup at x = 600 + 120 - 470 = 250 and y = 100 + 36 + 6 = 142, the
        // geometry that showsTheGroupsAndMarksWhatIsInUse() expects.
        anchor->setGeometry(600, 100, 120, 36);
        host = new OverlayHost(&page);
        page.show();
        page.activateWindow();
    }
    QWidget page;
    QPushButton *anchor = nullptr;
    OverlayHost *host = nullptr;
};

// The captured list lives in the closure and not in the coroutine frame. The body reads it without
// suspending first; a co_await put before the co_return would need the closure kept alive until
// then.
DesktopSummaryTemplatePicker::Loader fixedLoader(QList<DesktopSummaryTemplate> list)
{
    return [list]() -> QCoro::Task<QList<DesktopSummaryTemplate>> { co_return list; };
}

// Returns null while no visible button has the name, so callers can poll it with QTRY_VERIFY until
// the list has arrived.
QAbstractButton *row(QWidget *card, const QString &name)
{
    for (QAbstractButton *b : card->findChildren<QAbstractButton *>())
        if (b->accessibleName() == name && b->isVisible())
            return b;
    return nullptr;
}

// The rows of the picker's columns, top to bottom, as "name" or "name*" when checked.
QStringList rows(QWidget *card, bool templates)
{
    // A button whose left edge lies beyond x = 176 in the card counts as a template, the others as
    // categories. Hidden buttons are left out, and the sort by y is needed because findChildren()
    // follows the object tree and not the screen.
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : card->findChildren<QAbstractButton *>())
        if (b->isVisible() && (b->mapTo(card, QPoint()).x() > 176) == templates)
            buttons << b;
    std::sort(buttons.begin(), buttons.end(),
              [card](QAbstractButton *a, QAbstractButton *b) { return a->mapTo(card, QPoint()).y() < b->mapTo(card, QPoint()).y(); });
    QStringList out;
    for (QAbstractButton *b : buttons)
        out << b->accessibleName() + (b->isChecked() ? QStringLiteral("*") : QString());
    return out;
}

} // namespace

class TestDesktopSummaryTemplatePicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placement_data();
    void placement();
    void showsTheGroupsAndMarksWhatIsInUse_data();
    void showsTheGroupsAndMarksWhatIsInUse();
    void choosingAnswersAndSelectingOnlySwitchesTheColumn();
    void nothingListedStillOffersTheBasicTemplate();
    void dismissedOrUnplaceableGivesNothing();
    void listArrivingAfterTheDismissalIsDropped();
};

void TestDesktopSummaryTemplatePicker::placement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("overlay");
    QTest::addColumn<QPoint>("topLeft");
    const QSize window(1280, 720);
    // Right edges are taken as x + width: 600 + 120 - 470 = 250. The top is 100 + 36 + 6 = 142.
    QTest::newRow("right edges line up, 6 below") << QRect(600, 100, 120, 36) << window << QPoint(250, 142);
    // Lining up would give 1160 + 115 - 470 = 805, beyond the limit of 1280 - 12 - 470 = 798.
    QTest::newRow("anchor near the right edge: kept 12 inside")
        << QRect(1160, 100, 115, 36) << window << QPoint(1280 - 12 - 470, 142);
    QTest::newRow("anchor near the left edge: kept 12 inside") << QRect(20, 100, 100, 36) << window << QPoint(12, 142);
    // Below, the popup would end at 500 + 36 + 6 + 360 = 902 of 720, so it goes up by its height
    // and the gap of 6: 500 - 366 = 134.
    QTest::newRow("no room below: above the anchor") << QRect(600, 500, 120, 36) << window << QPoint(250, 500 - 366);
    // Below it would end at 602 of 400 and above it would start at -166, so the top margin
    // decides.
    QTest::newRow("no room below nor above: 12 from the top")
        << QRect(600, 200, 120, 36) << QSize(1280, 400) << QPoint(250, 12);
    // The two margins contradict each other: the left one asks for x = 12, the right one for 480 -
    // 12 - 470 = -2, and -2 is taken.
    QTest::newRow("overlay narrower than the popup with its margins: the right margin wins")
        << QRect(100, 50, 100, 30) << QSize(480, 720) << QPoint(480 - 12 - 470, 86);
}

void TestDesktopSummaryTemplatePicker::placement()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, overlay);
    QFETCH(QPoint, topLeft);
    QCOMPARE(DesktopSummaryTemplatePicker::placement(anchor, overlay), QRect(topLeft, QSize(470, 360)));
}

void TestDesktopSummaryTemplatePicker::showsTheGroupsAndMarksWhatIsInUse_data()
{
    QTest::addColumn<std::optional<QString>>("current");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("templates");
    const QString basic = QStringLiteral("기본 (자동)");
    // Two marks in the left column do not conflict: the one on the basic row is the choice in use,
    // the one on the category says whose templates are listed.
    QTest::newRow("no template in use: the basic row chosen, the largest group selected")
        << std::optional<QString>() << QStringList{basic + "*", "회의*", "상담", "강의"}
        << QStringList{"서식 m1", "서식 m2"};
    QTest::newRow("an empty id is the basic one too")
        << std::optional<QString>(QString()) << QStringList{basic + "*", "회의*", "상담", "강의"}
        << QStringList{"서식 m1", "서식 m2"};
    QTest::newRow("the current template's category is selected and its radio filled")
        << std::optional<QString>(QStringLiteral("c2")) << QStringList{basic, "회의", "상담*", "강의"}
        << QStringList{"서식 c1", "서식 c2*"};
    // The basic row stays unmarked, since an unknown id is not the same as no template.
    QTest::newRow("an id no category holds: the first selected, nothing chosen")
        << std::optional<QString>(QStringLiteral("gone")) << QStringList{basic, "회의*", "상담", "강의"}
        << QStringList{"서식 m1", "서식 m2"};
}

void TestDesktopSummaryTemplatePicker::showsTheGroupsAndMarksWhatIsInUse()
{
    QFETCH(std::optional<QString>, current);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, templates);
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.page));
    const auto answer = startTask(DesktopSummaryTemplatePicker::show(w.anchor, current, fixedLoader(demoTemplates())));
    QWidget *card = w.host->topDialog();
    QVERIFY(card);
    QCOMPARE(card->geometry(), QRect(250, 142, 470, 360));
    // The list is filled in after the card appears, so this comparison retries. Once the
    // categories are there, the templates are compared directly.
    QTRY_COMPARE(rows(card, false), categories);
    QCOMPARE(rows(card, true), templates);
    // Counts beside the categories.
    QStringList counts;
    // Picks the visible labels that are a single digit, one for each of the three categories; the
    // basic row has no count. A demo category of ten or more would be missed by this filter.
    for (QLabel *label : card->findChildren<QLabel *>())
        if (label->isVisible() && label->text().size() == 1 && label->text().at(0).isDigit())
            counts << label->text();
    QCOMPARE(counts.size(), 3);
    QVERIFY(!answer->done);
}

void TestDesktopSummaryTemplatePicker::choosingAnswersAndSelectingOnlySwitchesTheColumn()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.page));
    const auto answer = startTask(DesktopSummaryTemplatePicker::show(w.anchor, std::nullopt, fixedLoader(demoTemplates())));
    QWidget *card = w.host->topDialog();
    QTRY_VERIFY(row(card, QStringLiteral("강의")));
    QVERIFY(mouse_click::click(row(card, QStringLiteral("강의"))));
    // Clicking a category only changes the right column; the card stays open and the caller still
    // waits.
    QVERIFY(w.host->isOpen(card));
    QCOMPARE(rows(card, true), QStringList{QStringLiteral("서식 l1")});

    // By keyboard: Tab to the template, Enter picks it.
    QAbstractButton *l1 = row(card, QStringLiteral("서식 l1"));
    l1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(l1, Qt::Key_Return);
    QTRY_VERIFY(answer->done);
    // Two layers: the outer value says that the task returned without an error, the inner one that
    // a template was chosen.
    QVERIFY(answer->value && *answer->value);
    QCOMPARE(answer->value->value().id, QStringLiteral("l1"));
    QVERIFY(!w.host->isOpen(card));

    const auto basic = startTask(DesktopSummaryTemplatePicker::show(w.anchor, QStringLiteral("l1"), fixedLoader(demoTemplates())));
    // The first card is closed, so the pointer has to be taken again from the second popup.
    card = w.host->topDialog();
    QTRY_VERIFY(row(card, QStringLiteral("기본 (자동)")));
    QVERIFY(mouse_click::click(row(card, QStringLiteral("기본 (자동)"))));
    QTRY_VERIFY(basic->done);
    QVERIFY(basic->value && *basic->value);
    // The basic choice comes back as a template of its own, which keeps it apart from a dismissal,
    // where the inner value is empty.
    QVERIFY(basic->value->value().isBasic());
    QCOMPARE(basic->value->value().label, QStringLiteral("기본"));
}

void TestDesktopSummaryTemplatePicker::nothingListedStillOffersTheBasicTemplate()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.page));
    const auto answer = startTask(DesktopSummaryTemplatePicker::show(w.anchor, std::nullopt, fixedLoader({})));
    QWidget *card = w.host->topDialog();
    const QString note = QStringLiteral("목록을 불러오지 못했습니다.\n기본으로 두면 AI 가 알맞게 정리합니다.");
    const auto noteShown = [&]() {
        const QList<QLabel *> labels = card->findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(), [&](QLabel *l) { return l->isVisible() && l->text() == note; });
    };
    QTRY_VERIFY(noteShown());
    // The basic row is still there, marked and clickable, so an empty list does not leave the user
    // without an answer.
    QCOMPARE(rows(card, false), QStringList{QStringLiteral("기본 (자동)*")});
    QCOMPARE(rows(card, true), QStringList());
    QVERIFY(mouse_click::click(row(card, QStringLiteral("기본 (자동)"))));
    QTRY_VERIFY(answer->done);
    QVERIFY(answer->value && *answer->value && answer->value->value().isBasic());
}

void TestDesktopSummaryTemplatePicker::dismissedOrUnplaceableGivesNothing()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.page));
    // The point (50, 600) lies outside the card, which covers x from 250 to 720 and y from 142 to
    // 502. It serves for the colour comparison and later for the dismissing click.
    const QColor before = w.page.grab().toImage().pixelColor(50, 600);

    const auto clicked = startTask(DesktopSummaryTemplatePicker::show(w.anchor, std::nullopt, fixedLoader(demoTemplates())));
    QWidget *card = w.host->topDialog();
    // The screen is not dimmed behind the popup.
    QCOMPARE(w.page.grab().toImage().pixelColor(50, 600), before);
    // A click inside the card keeps it; one beside it dismisses it.
    mouse_click::click(card->parentWidget(), Qt::LeftButton, card->geometry().center());
    QVERIFY(w.host->isOpen(card));
    QVERIFY(mouse_click::click(card->parentWidget(), Qt::LeftButton, QPoint(50, 600)));
    QTRY_VERIFY(clicked->done);
    QCOMPARE(*clicked->value, std::optional<DesktopSummaryTemplate>());

    const auto escaped = startTask(DesktopSummaryTemplatePicker::show(w.anchor, std::nullopt, fixedLoader(demoTemplates())));
    // Sent to whatever holds the focus, not to the card itself, so the popup must have arranged
    // for the key to reach it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(escaped->done);
    QCOMPARE(*escaped->value, std::optional<DesktopSummaryTemplate>());

    // An anchor in no window with an overlay, or none at all: nothing, at once.
    QWidget loose;
    const auto unplaced = startTask(DesktopSummaryTemplatePicker::show(&loose, std::nullopt, fixedLoader(demoTemplates())));
    // A plain check without retry: the task must be finished when startTask() returns, before any
    // event is processed.
    QVERIFY(unplaced->done);
    QCOMPARE(*unplaced->value, std::optional<DesktopSummaryTemplate>());
    const auto noAnchor = startTask(DesktopSummaryTemplatePicker::show(nullptr, std::nullopt, fixedLoader(demoTemplates())));
    QVERIFY(noAnchor->done);
    QCOMPARE(w.host->openDialogs(), 0);
}

void TestDesktopSummaryTemplatePicker::listArrivingAfterTheDismissalIsDropped()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.page));
    // The test decides when this list arrives: the loader's wait stays pending until complete() is
    // called below.
    auto list = std::make_shared<async::Completion<QList<DesktopSummaryTemplate>>>();
    auto loader = [list]() { return list->wait(); };
    const auto answer = startTask(DesktopSummaryTemplatePicker::show(w.anchor, std::nullopt, loader));
    QPointer<QWidget> card = w.host->topDialog();
    positive_wait::drainPostedEvents();
    OverlayHost::dismiss(card);
    QTRY_VERIFY(answer->done);
    // Completed only after the answer is in, so the loader's waiter resumes when the popup has
    // already been dismissed. It must neither touch the old card nor open a new one.
    list->complete(demoTemplates());
    positive_wait::drainPostedEvents();  // a settled completion resumes its waiters at once; the rest is queued
    QCOMPARE(w.host->openDialogs(), 0);
}

// Widgets need a full QApplication, which the guiless variant does not create.
QTEST_MAIN(TestDesktopSummaryTemplatePicker)
#include "TestDesktopSummaryTemplatePicker.moc"
