#include "AccessibleWalk.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "SeamScope.h"
#include "features/workspace/data/ActionChecklist.h"
#include "features/workspace/data/DesktopActionStore.h"
#include "features/workspace/presentation/widgets/detail/DesktopSummaryView.h"
#include "features/workspace/presentation/widgets/detail/SummaryCheckTile.h"
#include "features/workspace/presentation/widgets/detail/SummarySectionCard.h"

#include <QAccessibleActionInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using B = DesktopAiSummaryBlock;

namespace {

// A window with views of recordings' summaries side by side, as the summary tab and the expanded book show them.
struct Page
{
    Page()
    {
        window.resize(900, 1400);
        column = new QVBoxLayout(&window);
        column->addStretch(1);
        window.show();
    }
    DesktopSummaryView *add(const QString &id, const QList<B> &blocks)
    {
        auto *view = new DesktopSummaryView(id, blocks, &window);
        column->insertWidget(column->count() - 1, view);
        view->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return view;
    }
    QWidget window;
    QVBoxLayout *column = nullptr;
};

const QList<B> kMeeting{
    B(u"할 일"_s, u"- [ ] 디자인 시안 공유\n- [x] 설문 정리\n* [X] 회의록 공유\n- [ ] 개발 일정 정리"_s),
    B(u"리스크"_s, u"- 일정 지연 가능\n- [ ] 디자인 시안 공유"_s),
    B(u"키워드"_s, u"설문, 요약"_s),
    B(u"회의 개요"_s, u"## 주간 회의\n본문"_s),
};

SummaryCheckTile *tile(DesktopSummaryView *view, int card, int row)
{
    return view->cards().at(card)->checkTiles().at(row);
}

QStringList badges(DesktopSummaryView *view)
{
    QStringList out;
    for (SummarySectionCard *card : view->cards())
        out << card->badgeText();
    return out;
}

} // namespace

class TestDesktopSummaryView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cardsAndBadges();
    void oneTickServesBothViewsAndTheSameLineTwice();
    void twoRecordingsNeverShareTheirTicks();
    void anUntickedSourceTickIsStoredFalse();
    void regeneratedBlocksKeepTheTicksOfTheirLines();
    void nothingToDrawTakesNoRoom();
    void keysTickLikeClicks();
    void aScreenReadersToggleTicksAsAClickDoes();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    SeamScope m_appData;
};

void TestDesktopSummaryView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_appData = SeamScope::environment("APPDATA", m_dir->path().toUtf8());
}

void TestDesktopSummaryView::cleanup()
{
    m_appData = SeamScope();
    m_dir.reset();
}

// A badge counts the source ticks until the user ticks; a keyword section and one without boxes have none.
void TestDesktopSummaryView::cardsAndBadges()
{
    Page page;
    DesktopSummaryView *view = page.add(u"rec-cards"_s, kMeeting);
    QCOMPARE(view->cards().size(), 4);
    QCOMPARE(badges(view), (QStringList{u"2/4"_s, u"0/1"_s, QString(), QString()}));
    QVERIFY(view->cards().at(2)->checkTiles().isEmpty());
    // Laid out as wide as the view, one card under the other.
    QCOMPARE(view->cards().at(0)->width(), view->width());
    QVERIFY(view->cards().at(1)->geometry().top() > view->cards().at(0)->geometry().bottom());
}

// The summary tab and the expanded book show the same recording: a click in one ticks the line in both, in every
// section that holds that line, and both badges count it; a view made later (after a restart) shows it too.
void TestDesktopSummaryView::oneTickServesBothViewsAndTheSameLineTwice()
{
    const QString id = u"rec-shared"_s;
    {
        Page page;
        DesktopSummaryView *tab = page.add(id, kMeeting);
        DesktopSummaryView *book = page.add(id, kMeeting);
        QVERIFY(mouse_click::click(tile(tab, 0, 0)));
        QVERIFY(tile(tab, 0, 0)->isDone());
        QVERIFY(tile(tab, 1, 0)->isDone());   // the same text in the risk section
        QVERIFY(tile(book, 0, 0)->isDone());  // and in the other view
        QCOMPARE(badges(book), (QStringList{u"3/4"_s, u"1/1"_s, QString(), QString()}));
        QVERIFY(mouse_click::click(tile(book, 0, 3)));
        QVERIFY(tile(tab, 0, 3)->isDone());
        QCOMPARE(tab->cards().at(0)->badgeText(), u"4/4"_s);
    }
    QCOMPARE(DesktopActionStore::load(id),
             (DesktopActionStore::Checks{{u"디자인 시안 공유"_s, true}, {u"개발 일정 정리"_s, true}}));
    Page again;
    DesktopSummaryView *view = again.add(id, kMeeting);
    QCOMPARE(badges(view), (QStringList{u"4/4"_s, u"1/1"_s, QString(), QString()}));
}

// Two recordings' summaries open at once, with the same lines: a tick in one stays out of the other, on screen and
// in the files.
void TestDesktopSummaryView::twoRecordingsNeverShareTheirTicks()
{
    const QString first = u"rec-first"_s, second = u"rec-second"_s;
    {
        Page page;
        DesktopSummaryView *one = page.add(first, kMeeting);
        DesktopSummaryView *two = page.add(second, kMeeting);
        QVERIFY(mouse_click::click(tile(one, 0, 0)));
        QVERIFY(tile(one, 0, 0)->isDone());
        QVERIFY(!tile(two, 0, 0)->isDone());
        QCOMPARE(badges(two), (QStringList{u"2/4"_s, u"0/1"_s, QString(), QString()}));
        QVERIFY(mouse_click::click(tile(two, 0, 3)));
        QVERIFY(!tile(one, 0, 3)->isDone());
        QCOMPARE(badges(one), (QStringList{u"3/4"_s, u"1/1"_s, QString(), QString()}));
    }
    QCOMPARE(DesktopActionStore::load(first), (DesktopActionStore::Checks{{u"디자인 시안 공유"_s, true}}));
    QCOMPARE(DesktopActionStore::load(second), (DesktopActionStore::Checks{{u"개발 일정 정리"_s, true}}));
}

void TestDesktopSummaryView::anUntickedSourceTickIsStoredFalse()
{
    const QString id = u"rec-untick"_s;
    {
        Page page;
        DesktopSummaryView *view = page.add(id, kMeeting);
        SummaryCheckTile *done = tile(view, 0, 1);
        QVERIFY(done->isDone());
        QVERIFY(mouse_click::click(done));
        QVERIFY(!done->isDone());
    }
    QCOMPARE(DesktopActionStore::load(id), (DesktopActionStore::Checks{{u"설문 정리"_s, false}}));
    Page again;
    QVERIFY(!tile(again.add(id, kMeeting), 0, 1)->isDone());
}

// A regenerated summary of the same recording: lines whose text stays keep their ticks, a new line with an old
// line's text inherits its tick, and the entries of lines that went stay in the file unread.
void TestDesktopSummaryView::regeneratedBlocksKeepTheTicksOfTheirLines()
{
    const QString id = u"rec-regen"_s;
    Page page;
    DesktopSummaryView *view = page.add(id, kMeeting);
    QVERIFY(mouse_click::click(tile(view, 0, 3)));  // 개발 일정 정리
    view->setBlocks({B(u"다음 단계"_s, u"- [ ] 새 일\n- [ ] 개발 일정 정리"_s)});
    QCOMPARE(view->cards().size(), 1);
    QVERIFY(!tile(view, 0, 0)->isDone());
    QVERIFY(tile(view, 0, 1)->isDone());
    QCOMPARE(view->cards().at(0)->badgeText(), u"1/2"_s);
    QVERIFY(mouse_click::click(tile(view, 0, 0)));
    QCOMPARE(DesktopActionStore::load(id),
             (DesktopActionStore::Checks{{u"개발 일정 정리"_s, true}, {u"새 일"_s, true}}));
}

void TestDesktopSummaryView::nothingToDrawTakesNoRoom()
{
    Page page;
    DesktopSummaryView *view = page.add(u"rec-empty"_s, {B(u"키워드"_s, u"- "_s), B(u"요약"_s, u" \n "_s)});
    QVERIFY(view->cards().isEmpty());
    QCOMPARE(view->sizeHint().height(), 0);
    QCOMPARE(view->height(), 0);
}

// Tab reaches the check rows in order; Space and Enter tick as a click does, and the focus stays on the row.
void TestDesktopSummaryView::keysTickLikeClicks()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    DesktopSummaryView *view = page.add(u"rec-keys"_s, kMeeting);
    SummaryCheckTile *first = tile(view, 0, 0);
    QVERIFY(keyboard_walk::tabTo(first));
    keyboard_walk::press(Qt::Key_Space);
    QVERIFY(first->isDone());
    QVERIFY(keyboard_walk::tabTo(tile(view, 0, 1)));
    keyboard_walk::press(Qt::Key_Return);
    QVERIFY(!tile(view, 0, 1)->isDone());
    QCOMPARE(keyboard_walk::focused(), tile(view, 0, 1));
    QVERIFY(keyboard_walk::tabTo(tile(view, 1, 0)));
    QVERIFY(tile(view, 1, 0)->isDone());  // the same line, ticked above
}

// A screen reader reads a row as a check box with its state, and its toggle ticks and saves the line as a click
// does: the same line's other box follows, and the badges count it.
void TestDesktopSummaryView::aScreenReadersToggleTicksAsAClickDoes()
{
    const QString id = u"rec-reader"_s;
    Page page;
    DesktopSummaryView *view = page.add(id, kMeeting);
    SummaryCheckTile *first = tile(view, 0, 0);
    QCOMPARE(accessible_walk::describe(first), u"check box '디자인 시안 공유' [not checked]"_s);
    QAccessibleInterface *iface = accessible_walk::interfaceOf(first);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(accessible_walk::describe(first), u"check box '디자인 시안 공유' [checked]"_s);
    QVERIFY(tile(view, 1, 0)->isDone());  // the same line in 리스크
    QCOMPARE(badges(view), (QStringList{u"3/4"_s, u"1/1"_s, QString(), QString()}));
    QCOMPARE(DesktopActionStore::load(id), (DesktopActionStore::Checks{{u"디자인 시안 공유"_s, true}}));
}

QTEST_MAIN(TestDesktopSummaryView)
#include "TestDesktopSummaryView.moc"
