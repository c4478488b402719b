#include "AccessibleWalk.h"
#include "KeyboardWalk.h"
#include "MouseClick.h"
#include "RunTask.h"
#include "theme/WidgetStyle.h"
#include "widgets/DesignCanvas.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/DialogCard.h"
#include "widgets/FocusRing.h"
#include "widgets/ItemColumn.h"
#include "widgets/OverlayHost.h"
#include "widgets/TappableWidget.h"
#include "widgets/ThemedLabel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using accessible_walk::describe;

namespace {

// A card of a list as the features make them: tapped, with a bin of its own, its ring drawn by the kit's rule.
class ListCard : public TappableWidget
{
public:
    ListCard(const QString &title, QStringList *log, QWidget *parent) : TappableWidget(true, parent)
    {
        setAccessibleName(title);
        setFixedHeight(60);
        auto *row = new QHBoxLayout(this);
        row->addStretch(1);
        bin = new DesktopButton(theme::style::DialogButton, title + u" 삭제"_s, [log, title]() { *log << u"bin "_s + title; },
                                this);
        row->addWidget(bin);
        connect(this, &TappableWidget::tapped, this, [log, title]() { *log << u"tap "_s + title; });
    }
    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }

    DesktopButton *bin = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), 8);
    }
};

// The window as the app makes it: a page on the design canvas, with controls before and after a list of three
// cards, and the overlay host over the page.
struct Page
{
    Page()
    {
        page = new QWidget;
        page->resize(DesignCanvas::designSize());
        auto *column = new QVBoxLayout(page);
        before = new DesktopButton(theme::style::DialogButton, u"앞"_s, [this]() { opened = open(); }, page);
        column->addWidget(before);
        list = new ItemColumn(ContentScrollArea::Bar::Thin, 8, page);
        list->setAccessibleName(u"카드"_s);
        QList<QWidget *> items;
        for (const QString &title : {u"하나"_s, u"둘"_s, u"셋"_s}) {
            auto *card = new ListCard(title, &log, list->page());
            list->column()->insertWidget(list->column()->count() - 1, card);
            cards << card;
            items << card;
        }
        list->setItems(items);
        list->setDeleteAction([this](int index) { log << u"delete "_s + cards.at(index)->accessibleName(); });
        column->addWidget(list, 1);
        after = new DesktopButton(theme::style::DialogButton, u"뒤"_s, []() {}, page);
        column->addWidget(after);
        host = new OverlayHost(page);
        window.resize(DesignCanvas::designSize());
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        canvas = new DesignCanvas(page, &window);
        layout->addWidget(canvas);
        window.show();
        window.activateWindow();
    }
    [[nodiscard]] bool ready() { return QTest::qWaitForWindowActive(&window); }

    /// The dialog "앞" opens: a confirmation whose first answer changes nothing; with hiddenTextFirst, a panel
    /// not shown for now holds a text ahead of its title (as a video's closing panel does).
    std::shared_ptr<TaskOutcome<std::optional<bool>>> open()
    {
        auto *card = new DialogCard(u"카드를 지울까요?"_s, u"지운 카드는 되돌릴 수 없습니다."_s);
        card->addButton(u"취소"_s, DialogCard::ButtonKind::Text, false);
        card->addButton(u"지우기"_s, DialogCard::ButtonKind::Filled, true);
        if (hiddenTextFirst) {
            auto *panel = new QWidget(card);
            new QLabel(u"여기까지입니다"_s, panel);
            panel->hide();
            panel->lower();
        }
        return startTask(host->ask<bool>(card, page));
    }

    QWidget window;
    QWidget *page = nullptr;
    DesignCanvas *canvas = nullptr;
    DesktopButton *before = nullptr;
    DesktopButton *after = nullptr;
    ItemColumn *list = nullptr;
    QList<ListCard *> cards;
    OverlayHost *host = nullptr;
    QStringList log;
    bool hiddenTextFirst = false;
    std::shared_ptr<TaskOutcome<std::optional<bool>>> opened;
};

QString nameOf(const QWidget *w)
{
    return w ? w->accessibleName() : u"nothing"_s;
}

QList<QObject *> ancestorsOf(QWidget *widget)
{
    QList<QObject *> out;
    for (QAccessibleInterface *iface = accessible_walk::interfaceOf(widget); iface; iface = iface->parent()) {
        out << iface->object();
        if (out.size() > 50)
            break;
    }
    return out;
}

// What reached the platform of the text typed and erased.
QStringList &heard()
{
    static QStringList lines;
    return lines;
}

} // namespace

// What a screen reader finds of the kit's controls and what its actions do, in a window as the app makes it: a
// page on the design canvas with a list and a dialog over it.
class TestAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void actionsDoWhatAClickDoes_data();
    void actionsDoWhatAClickDoes();
    void itemsStandInTheirListOnTheCanvas();
    void aListIsOneTabStop_data();
    void aListIsOneTabStop();
    void aDialogIsAnnouncedWithItsSafeAnswerShown_data();
    void aDialogIsAnnouncedWithItsSafeAnswerShown();
    void aPasswordIsNeverToldAsTyped_data();
    void aPasswordIsNeverToldAsTyped();
    void aStackOfPagesIsNoLayerOnTheWayIn();
};

void TestAccessibility::actionsDoWhatAClickDoes_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("toggleAction");  // the reader's toggle, else its press
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("checkedAfter");
    QTest::newRow("a button pressed") << false << false << u"button"_s << false;
    QTest::newRow("a toggle toggled") << true << true << u"check box"_s << true;
    QTest::newRow("a toggle pressed") << true << false << u"check box"_s << true;
}

// Qt's own toggle flips the state and emits no click, so whatever a click saves was never saved.
void TestAccessibility::actionsDoWhatAClickDoes()
{
    QFETCH(bool, checkable);
    QFETCH(bool, toggleAction);
    QFETCH(QString, role);
    QFETCH(bool, checkedAfter);
    QWidget page;
    auto *button = new QPushButton(u"요약에 넣기"_s, &page);
    button->setCheckable(checkable);
    int clicks = 0;
    connect(button, &QAbstractButton::clicked, &page, [&clicks]() { ++clicks; });
    page.show();
    QAccessibleInterface *iface = accessible_walk::interfaceOf(button);
    QVERIFY(iface);
    QCOMPARE(accessible_walk::roleName(iface->role()), role);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    const QString action = toggleAction ? QAccessibleActionInterface::toggleAction()
                                        : QAccessibleActionInterface::pressAction();
    if (toggleAction)
        QVERIFY(actions->actionNames().contains(action));
    actions->doAction(action);
    QCOMPARE(clicks, 1);
    QCOMPARE(button->isChecked(), checkedAfter);
    QCOMPARE(iface->state().checked, checkedAfter);

    // A painted card's press taps it.
    QStringList log;
    ListCard card(u"하나"_s, &log, &page);
    QAccessibleInterface *cardIface = accessible_walk::interfaceOf(&card);
    QVERIFY(cardIface->actionInterface());
    cardIface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(log, QStringList{u"tap 하나"_s});
}

// Between a list and its cards stand the scroll area's widgets, and between the window and the page the canvas's
// scene: the reader finds the cards as the list's children at their places, and the page inside the window.
void TestAccessibility::itemsStandInTheirListOnTheCanvas()
{
    Page p;
    QVERIFY(p.ready());
    QCOMPARE(describe(p.list), u"list '카드'"_s);
    QAccessibleInterface *list = accessible_walk::interfaceOf(p.list);
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(list->child(1)->object(), p.cards.at(1));
    QCOMPARE(describe(p.cards.at(1)), u"list item '둘' 2 of 3"_s);
    QCOMPARE(accessible_walk::interfaceOf(p.cards.at(1))->parent()->object(), p.list);

    const QList<QObject *> chain = ancestorsOf(p.cards.at(2));
    QVERIFY2(chain.contains(p.canvas) && chain.contains(&p.window),
             "the card is not inside the canvas and the window for a screen reader");
    QAccessibleInterface *canvas = accessible_walk::interfaceOf(p.canvas);
    QCOMPARE(canvas->childCount(), 1);
    QCOMPARE(canvas->child(0)->object(), p.page);

    // The focus the reader asks the window for is the card's, not the canvas's view.
    QVERIFY(keyboard_walk::tabTo(p.cards.at(0)));
    QAccessibleInterface *focus = accessible_walk::interfaceOf(&p.window);
    for (int depth = 0; focus && focus->focusChild() && depth < 50; ++depth)
        focus = focus->focusChild();
    QVERIFY(focus);
    QCOMPARE(focus->object(), p.cards.at(0));
}

void TestAccessibility::aListIsOneTabStop_data()
{
    QTest::addColumn<QList<int>>("keys");  // after Tab onto "앞"; Qt::Key_Backtab is Shift+Tab
    QTest::addColumn<QStringList>("focused");
    QTest::addColumn<QStringList>("log");
    const int tab = Qt::Key_Tab;
    const int back = Qt::Key_Backtab;
    QTest::newRow("Tab: the first card, its bin, out of the list")
        << QList<int>{tab, tab, tab} << QStringList{u"하나"_s, u"하나 삭제"_s, u"뒤"_s} << QStringList();
    QTest::newRow("Down and Up move between the cards")
        << QList<int>{tab, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << QStringList{u"하나"_s, u"둘"_s, u"셋"_s, u"둘"_s}
        << QStringList();
    QTest::newRow("at either end the arrows stay")
        << QList<int>{tab, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
        << QStringList{u"하나"_s, u"하나"_s, u"둘"_s, u"셋"_s, u"셋"_s} << QStringList();
    QTest::newRow("Tab from a card reached by Down: its own bin")
        << QList<int>{tab, Qt::Key_Down, tab, tab} << QStringList{u"하나"_s, u"둘"_s, u"둘 삭제"_s, u"뒤"_s}
        << QStringList();
    QTest::newRow("Shift+Tab comes back the same way and leaves before the list")
        << QList<int>{tab, Qt::Key_Down, tab, tab, back, back, back}
        << QStringList{u"하나"_s, u"둘"_s, u"둘 삭제"_s, u"뒤"_s, u"둘 삭제"_s, u"둘"_s, u"앞"_s} << QStringList();
    QTest::newRow("Tab into the list again: the card last focused")
        << QList<int>{tab, Qt::Key_Down, Qt::Key_Down, back, tab} << QStringList{u"하나"_s, u"둘"_s, u"셋"_s, u"앞"_s, u"셋"_s}
        << QStringList();
    QTest::newRow("Enter taps the card, Delete does what its bin does")
        << QList<int>{tab, Qt::Key_Down, Qt::Key_Return, Qt::Key_Delete} << QStringList{u"하나"_s, u"둘"_s, u"둘"_s, u"둘"_s}
        << QStringList{u"tap 둘"_s, u"delete 둘"_s};
    QTest::newRow("Delete on the bin is no card's") << QList<int>{tab, tab, Qt::Key_Delete}
                                                    << QStringList{u"하나"_s, u"하나 삭제"_s, u"하나 삭제"_s} << QStringList();
}

void TestAccessibility::aListIsOneTabStop()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, focused);
    QFETCH(QStringList, log);
    Page p;
    QVERIFY(p.ready());
    QVERIFY(keyboard_walk::tabTo(p.before));
    QStringList visited;
    for (const int key : keys) {
        keyboard_walk::press(Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        QWidget *now = keyboard_walk::focused();
        visited << nameOf(now);
        // Wherever the focus goes, its ring shows and the card is in view.
        QVERIFY2(keyboard_walk::ringPixels(now) > now->width(), qPrintable(u"no ring on "_s + nameOf(now)));
        if (keyboard_walk::inside(now, p.list))
            QVERIFY(p.list->scrollArea()->viewport()->rect().intersects(
                QRect(now->mapTo(p.list->scrollArea()->viewport(), QPoint()), now->size())));
    }
    QCOMPARE(visited, focused);
    QCOMPARE(p.log, log);
}

void TestAccessibility::aDialogIsAnnouncedWithItsSafeAnswerShown_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<bool>("hiddenTextFirst");
    QTest::newRow("opened by a click") << true << false;
    QTest::newRow("opened by a key") << false << false;
    QTest::newRow("a hidden text ahead of the title") << true << true;
}

// The reader announces the dialog it finds round the control the focus reaches; the focus starts on the answer
// that changes nothing, its ring showing however the dialog opened, so Enter answers no.
void TestAccessibility::aDialogIsAnnouncedWithItsSafeAnswerShown()
{
    QFETCH(bool, byMouse);
    QFETCH(bool, hiddenTextFirst);
    Page p;
    p.hiddenTextFirst = hiddenTextFirst;
    QVERIFY(p.ready());
    accessible_walk::Announcements announced;
    if (byMouse) {
        QVERIFY(mouse_click::click(p.before));
    } else {
        QVERIFY(keyboard_walk::tabTo(p.before));
        keyboard_walk::press(Qt::Key_Space);
    }
    QVERIFY(p.opened);
    QCOMPARE(announced.of(u"dialog"_s), QStringList{u"dialog: dialog '카드를 지울까요?'"_s});
    QWidget *start = keyboard_walk::focused();
    QCOMPARE(describe(start), u"button '취소'"_s);
    QAccessibleInterface *dialog = accessible_walk::dialogAround(start);
    QVERIFY(dialog);
    QCOMPARE(dialog->text(QAccessible::Name), u"카드를 지울까요?"_s);
    QVERIFY2(keyboard_walk::ringPixels(start) > start->width(), "the safe answer shows no ring");
    for (QWidget *stop : focus_ring::tabStops(qobject_cast<QWidget *>(dialog->object())))
        QVERIFY2(accessible_walk::faultOf(stop).isEmpty(), qPrintable(accessible_walk::faultOf(stop)));

    keyboard_walk::press(Qt::Key_Return);
    QVERIFY(finishTask(p.opened));
    QVERIFY(p.opened->value);
    QCOMPARE(*p.opened->value, std::optional<bool>(false));
    QCOMPARE(announced.of(u"dialog end"_s).size(), 1);
}

void TestAccessibility::aPasswordIsNeverToldAsTyped_data()
{
    QTest::addColumn<bool>("password");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("a password: its bullets")
        << true << QStringList{u"insert •"_s, u"insert •"_s, u"remove •"_s, u"update ••• to ••••"_s};
    QTest::newRow("another field: the text")
        << false << QStringList{u"insert a"_s, u"insert 4"_s, u"remove 4"_s, u"update ab4 to ab45"_s};
}

// A field that hides what it holds: a screen reader is told the characters typed and erased as the field shows
// them. (Offscreen Qt has no platform reader, so its line edit tells nothing: the events it sends a desktop
// session's reader are handed to the kit here.)
void TestAccessibility::aPasswordIsNeverToldAsTyped()
{
    QFETCH(bool, password);
    QFETCH(QStringList, told);
    DesktopTextField field(u"비밀번호"_s, password);
    // What was told before the kit's handler, and the kit's in front of it again.
    const QAccessible::UpdateHandler kit = QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
        const auto *text = static_cast<QAccessibleTextCursorEvent *>(event);
        if (event->type() == QAccessible::TextInserted)
            heard() << u"insert "_s + static_cast<const QAccessibleTextInsertEvent *>(text)->textInserted();
        else if (event->type() == QAccessible::TextRemoved)
            heard() << u"remove "_s + static_cast<const QAccessibleTextRemoveEvent *>(text)->textRemoved();
        else if (event->type() == QAccessible::TextUpdated)
            heard() << u"update "_s + static_cast<const QAccessibleTextUpdateEvent *>(text)->textRemoved() + u" to "_s +
                           static_cast<const QAccessibleTextUpdateEvent *>(text)->textInserted();
    });
    accessibility::install();
    QVERIFY(kit);
    heard().clear();
    QLineEdit *edit = field.lineEdit();
    QAccessibleTextInsertEvent first(edit, 0, u"a"_s);
    QAccessibleTextInsertEvent third(edit, 2, u"4"_s);
    QAccessibleTextRemoveEvent erased(edit, 2, u"4"_s);
    QAccessibleTextUpdateEvent replaced(edit, 0, u"ab4"_s, u"ab45"_s);
    for (QAccessibleEvent *event : std::initializer_list<QAccessibleEvent *>{&first, &third, &erased, &replaced})
        kit(event);
    const QStringList heardNow = heard();
    QAccessible::installUpdateHandler(nullptr);
    accessibility::install();
    QCOMPARE(heardNow, told);
}

// A reader speaks every named or layered container between the window and the focus: a stack of pages (a tab's
// page, a list and its placeholder) is neither.
void TestAccessibility::aStackOfPagesIsNoLayerOnTheWayIn()
{
    QWidget window;
    auto *pages = new QStackedWidget(&window);
    auto *button = new DesktopButton(theme::style::DialogButton, u"복사"_s, []() {});
    pages->addWidget(button);
    QStringList roles;
    for (QAccessibleInterface *iface = accessible_walk::interfaceOf(button)->parent(); iface; iface = iface->parent())
        roles << accessible_walk::roleName(iface->role());
    QVERIFY2(!roles.isEmpty() && !roles.contains(u"layered pane"_s), qPrintable(roles.join(u" < "_s)));
}

QTEST_MAIN(TestAccessibility)
#include "TestAccessibility.moc"
