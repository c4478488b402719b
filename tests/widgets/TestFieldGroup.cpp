#include "theme/Tokens.h"
#include "widgets/DesktopTextField.h"
#include "widgets/FieldGroup.h"

#include <QLabel>
#include <QTest>

class TestFieldGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineKeepsItsRoom();
    void textStaysPlain();
};

void TestFieldGroup::lineKeepsItsRoom()
{
    // Feedback coming and going under a field must not move the fields below it.
    FieldGroup group(QStringLiteral("이메일 주소"), new DesktopTextField(QStringLiteral("name@example.com"), false),
                     FieldGroup::Line::Below);
    const int empty = group.sizeHint().height();
    group.setLine(QStringLiteral("이미 가입된 이메일입니다."), theme::Color::FieldError);
    QCOMPARE(group.sizeHint().height(), empty);
    QCOMPARE(group.line()->palette().color(QPalette::WindowText), theme::color(theme::Color::FieldError));
    group.setLine(QString(), theme::Color::Hint);
    QCOMPARE(group.sizeHint().height(), empty);

    FieldGroup bare(QStringLiteral("이름"), new DesktopTextField(QStringLiteral("이름"), false), FieldGroup::Line::None);
    QVERIFY(!bare.line());
    bare.setLine(QStringLiteral("무시됨"), theme::Color::FieldError);  // no line, nothing to show it in
    QVERIFY(bare.sizeHint().height() < empty);
    QCOMPARE(bare.field()->parentWidget(), &bare);
}

void TestFieldGroup::textStaysPlain()
{
    // Lines repeat what the user typed and what the server said: markup must show as typed.
    FieldGroup group(QStringLiteral("<b>이름</b>"), new DesktopTextField(QString(), false), FieldGroup::Line::Below);
    group.setLine(QStringLiteral("<i>x</i>"), theme::Color::Hint);
    QCOMPARE(group.label()->textFormat(), Qt::PlainText);
    QCOMPARE(group.line()->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TestFieldGroup)
#include "TestFieldGroup.moc"
