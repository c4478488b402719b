#include "RunTask.h"
#include "widgets/OverlayHost.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A window page with its overlay host and a widget that owns the dialogs opened in a test.
struct Page
{
    Page()
    {
        page.resize(600, 400);
        host = new OverlayHost(&page);
        owner = new QWidget(&page);
        page.show();
    }
    QWidget page;
    OverlayHost *host = nullptr;
    QPointer<QWidget> owner;
};

using Close = std::function<void(Page &, QWidget *content)>;

} // namespace

Q_DECLARE_METATYPE(Close)

class TestOverlayHost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answerArrivesTyped_data();
    void answerArrivesTyped();
    void closedComesBeforeTheAwaiterResumes();
    void nestedDialogsStackAndCloseInOrder();
    void fixedSizeContentIsCentred();
};

void TestOverlayHost::answerArrivesTyped_data()
{
    QTest::addColumn<Close>("close");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("answered with a text") << Close([](Page &, QWidget *c) { OverlayHost::finish(c, QStringLiteral("a@b.kr")); })
                                          << std::optional<QString>(QStringLiteral("a@b.kr"));
    QTest::newRow("answered from a child widget") << Close([](Page &, QWidget *c) {
        OverlayHost::finish(c->findChild<QLabel *>(), QStringLiteral("x"));
    }) << std::optional<QString>(QStringLiteral("x"));
    QTest::newRow("an empty text is an answer, not a dismissal")
        << Close([](Page &, QWidget *c) { OverlayHost::finish(c, QString()); }) << std::optional<QString>(QString());
    QTest::newRow("an answer of another type is no answer")
        << Close([](Page &, QWidget *c) { OverlayHost::finish(c, true); }) << std::optional<QString>();
    QTest::newRow("dismissed") << Close([](Page &, QWidget *c) { OverlayHost::dismiss(c); }) << std::optional<QString>();
    QTest::newRow("barrier click") << Close([](Page &, QWidget *c) {
        QTest::mouseClick(c->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    }) << std::optional<QString>();
    QTest::newRow("Escape") << Close([](Page &, QWidget *c) { QTest::keyClick(c->parentWidget(), Qt::Key_Escape); })
                            << std::optional<QString>();
    QTest::newRow("owner deleted") << Close([](Page &p, QWidget *) { delete p.owner; }) << std::optional<QString>();
}

void TestOverlayHost::answerArrivesTyped()
{
    QFETCH(Close, close);
    QFETCH(std::optional<QString>, expected);
    Page p;
    auto *content = new QWidget;
    new QLabel(QStringLiteral("본문"), content);
    const auto outcome = startTask(p.host->ask<QString>(content, p.owner));
    QVERIFY(p.host->isOpen(content));
    QCOMPARE(p.host->topDialog(), content);
    QVERIFY(!outcome->done);

    close(p, content);
    QTRY_VERIFY(outcome->done);
    QVERIFY(!outcome->error);
    QCOMPARE(*outcome->value, expected);
    QCOMPARE(p.host->openDialogs(), 0);
    QVERIFY(!p.host->isVisible());
}

void TestOverlayHost::closedComesBeforeTheAwaiterResumes()
{
    // A dialog's late work checks whether it is still open; the awaiter may open the next dialog at once, so the
    // close must be known before that.
    Page p;
    auto *content = new QWidget;
    QList<QWidget *> closed;
    bool openWhenReported = true;
    connect(p.host, &OverlayHost::closed, p.host, [&](QWidget *c) {
        closed << c;
        openWhenReported = p.host->isOpen(c);
    });
    const auto outcome = startTask(p.host->ask<bool>(content, p.owner));
    OverlayHost::finish(content, true);
    QCOMPARE(closed, QList<QWidget *>{content});
    QVERIFY(!openWhenReported);
    QTRY_VERIFY(outcome->done);
    QCOMPARE(*outcome->value, std::optional<bool>(true));

    // A dialog nobody waits for reports its close the same way.
    auto *message = new QWidget;
    p.host->open(message, p.owner);
    QVERIFY(p.host->isOpen(message));
    OverlayHost::dismiss(message);
    QCOMPARE(closed.size(), 2);
    QVERIFY(!p.host->isOpen(message));
}

void TestOverlayHost::nestedDialogsStackAndCloseInOrder()
{
    Page p;
    auto *first = new QWidget;
    auto *second = new QWidget;
    const auto outer = startTask(p.host->ask<bool>(first, p.owner));
    const auto inner = startTask(p.host->ask<bool>(second, first));
    QCOMPARE(p.host->openDialogs(), 2);
    QCOMPARE(p.host->topDialog(), second);

    // Closing the outer one takes the inner one, which it owns, with it; both answer nothing.
    OverlayHost::dismiss(first);
    QTRY_VERIFY(outer->done && inner->done);
    QCOMPARE(*inner->value, std::optional<bool>());
    QCOMPARE(*outer->value, std::optional<bool>());
    QCOMPARE(p.host->openDialogs(), 0);
}

void TestOverlayHost::fixedSizeContentIsCentred()
{
    // A fixed size whose hint is smaller: the dialog is laid out at its own size, in the middle of the window.
    Page p;
    auto *book = new QLabel(QStringLiteral("책"));
    book->setFixedSize(400, 300);
    const auto answer = startTask(p.host->ask<bool>(book, p.owner));
    QTRY_VERIFY(book->isVisible());
    QCOMPARE(book->size(), QSize(400, 300));
    QCOMPARE(book->geometry().center(), book->parentWidget()->rect().center());
    OverlayHost::dismiss(book);
    QTRY_VERIFY(answer->done);
}

QTEST_MAIN(TestOverlayHost)
#include "TestOverlayHost.moc"
