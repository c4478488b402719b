/*
 * Builds the legal book panel as a top-level widget and checks its texts, its size, its scrolling
 * and its close signal. Each test makes its own panel on the stack, so nothing passes from one
 * test to the next. The tests that depend on layout resize the panel first and show it after,
 * because the book's size follows from the panel's. Korean titles are compared word for word, so a
 * changed heading has to be changed here too.
 */
#include "MouseClick.h"
#include "features/workspace/presentation/widgets/legal/DesktopLegalBookPanel.h"
#include "features/workspace/presentation/widgets/legal/LegalListSection.h"
#include "features/workspace/presentation/widgets/legal/LegalPage.h"
#include "features/workspace/presentation/widgets/legal/LegalParagraph.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The legal book in the dialog sizes the workspace gives it.
class TestDesktopLegalBookPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagesHoldTheirSectionsInOrder();
    void bookFitsTheDialog_data();
    void bookFitsTheDialog();
    void pagesScrollOnTheirOwn();
    void closeButtonAsksToClose();
};

void TestDesktopLegalBookPanel::pagesHoldTheirSectionsInOrder()
{
    DesktopLegalBookPanel panel;
    QCOMPARE(panel.termsPage()->title(), QStringLiteral("이용약관"));
    QCOMPARE(panel.privacyPage()->title(), QStringLiteral("개인정보 처리방침"));
    QStringList terms;
    for (QWidget *view : panel.termsPage()->content()) {
        // The cast pins the kind of section: the terms are paragraphs, while the privacy page
        // below holds list sections. A section of another type ends the test here.
        auto *paragraph = qobject_cast<LegalParagraph *>(view);
        QVERIFY(paragraph);
        QVERIFY(!paragraph->body().isEmpty());
        terms << paragraph->title();
    }
    QCOMPARE(terms, QStringList({"1. 서비스 이용", "2. 계정 및 제품 연결", "3. 클라우드 및 AI 기능",
                                 "4. 공유 및 사용 제한", "5. 맴버쉽 결제, 해지 및 환불", "6. 금지 행위",
                                 "7. 이용 제한 및 이용계약 해지", "8. 서비스 변경"}));
    QStringList privacy;
    for (QWidget *view : panel.privacyPage()->content()) {
        auto *section = qobject_cast<LegalListSection *>(view);
        QVERIFY(section);
        QVERIFY(!section->lines().isEmpty());
        privacy << section->title();
    }
    QCOMPARE(privacy, QStringList({"1. 수집하는 개인정보", "2. 수집 및 이용 목적", "3. 음성 데이터 및 AI 결과 처리",
                                   "4. 보유 및 이용 기간", "5. 개인정보 처리 위탁", "6. 개인정보 수집 방법",
                                   "7. 이용자의 권리", "8. 개인정보 처리방침 변경", "9. 개인정보 보호책임자 및 문의",
                                   "10. 개인정보 분쟁 해결"}));
}

void TestDesktopLegalBookPanel::bookFitsTheDialog_data()
{
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QSize>("book");
    // The other two rows give the margins: 800 - 752 = 48 in width and 500 - 396 = 104 in height.
    // This window would leave 1252 x 696, more than 1020 x 600, so the book keeps its full size.
    QTest::newRow("a large window: the book at its full size") << QSize(1300, 800) << QSize(1020, 600);
    QTest::newRow("narrower than the book: it shrinks in width") << QSize(800, 800) << QSize(752, 600);
    QTest::newRow("lower than the book: it shrinks in height") << QSize(1300, 500) << QSize(1020, 396);
}

void TestDesktopLegalBookPanel::bookFitsTheDialog()
{
    QFETCH(QSize, dialog);
    QFETCH(QSize, book);
    DesktopLegalBookPanel panel;
    panel.resize(dialog);
    panel.show();
    QCOMPARE(panel.book()->size(), book);
    // A book of the right size could still lie partly past an edge, so its place is checked as
    // well.
    QVERIFY(QRect(QPoint(), dialog).contains(panel.book()->geometry()));
}

void TestDesktopLegalBookPanel::pagesScrollOnTheirOwn()
{
    DesktopLegalBookPanel panel;
    panel.resize(700, 420);
    panel.show();
    QScrollBar *terms = panel.termsPage()->scrollArea()->verticalScrollBar();
    QScrollBar *privacy = panel.privacyPage()->scrollArea()->verticalScrollBar();
    // The ranges come from the layout, which may settle after show(). If the privacy page had
    // nothing to scroll, the check for 0 below would prove nothing.
    QTRY_VERIFY(terms->maximum() > 0 && privacy->maximum() > 0);
    terms->setValue(terms->maximum());
    QCOMPARE(privacy->value(), 0);
    // In a small dialog the bar's title is cut on one line.
    panel.resize(260, 420);
    QTRY_VERIFY(panel.barTitle()->text().endsWith(QChar(0x2026)));
    QCOMPARE(panel.barTitle()->fullText(), QStringLiteral("이용약관 및 개인정보 처리방침"));
}

void TestDesktopLegalBookPanel::closeButtonAsksToClose()
{
    DesktopLegalBookPanel panel;
    panel.resize(1000, 700);
    panel.show();
    // A spy counts only signals sent after it is made, so it has to stand before the click.
    QSignalSpy close(&panel, &DesktopLegalBookPanel::closeChosen);
    QCOMPARE(panel.closeButton()->toolTip(), QStringLiteral("닫기"));
    QVERIFY(mouse_click::click(panel.closeButton()));
    QCOMPARE(close.count(), 1);
}

// The .moc file is included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestDesktopLegalBookPanel)
#include "TestDesktopLegalBookPanel.moc"
