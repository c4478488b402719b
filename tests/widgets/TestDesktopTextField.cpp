/*
 * Types, composes and clicks in text fields to check the Hangul warning on password fields, the
 * eye button that shows the text, and what Enter does. The tests put fields in a small form, wait
 * until its window is active, and focus the inner line edit, because the border colour depends on
 * focus. Input goes in as key or input method events, since text set by code does not raise the
 * warning. A height is read after the form's pending layout has been run, as a field grows while
 * it warns.
 */
#include "theme/WidgetStyle.h"
#include "widgets/DesktopTextField.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window holding fields in a column, the way a form does, so focus and the field's height behave as on screen.
class Form : public QWidget
{
public:
    Form()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The stretch takes the spare height below the fields, so a field keeps its own height and
        // can grow when the warning appears.
        column->addStretch(1);
        setFixedWidth(400);
        resize(400, 300);
    }
    template<typename... Args>
    DesktopTextField *add(Args &&...args)
    {
        auto *field = new DesktopTextField(std::forward<Args>(args)...);
        // The stretch stays last: the first field goes in at index 0, the second at index 1.
        // Inserting into the form's layout also makes the form the field's parent, which then
        // deletes it.
        static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->count() - 1, field);
        return field;
    }
    // A widget has keyboard focus only in an active window, so the tests call this before
    // setFocus(). It returns false if the window does not become active within the timeout.
    bool showActive()
    {
        show();
        return QTest::qWaitForWindowActive(this);
    }
};

// The second argument makes this a password field, with hidden text, an eye button and the Hangul
// warning; plain fields pass false.
DesktopTextField *addPassword(Form &form)
{
    return form.add(QStringLiteral("비밀번호"), true, DesktopTextField::KeyboardKind::Text,
                    DesktopTextField::InputAction::Done);
}

// Typed as a keyboard (or a committed input method) delivers it: one key event per character, carrying its text.
void type(DesktopTextField *field, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Each event replaces the previous composition, so an empty preedit ends it. commit is tested with
// isNull() because the default argument is a null string: compose(field, QString()) abandons the
// composition, while a given commit is inserted into the text.
void compose(DesktopTextField *field, const QString &preedit, const QString &commit = {})
{
    QInputMethodEvent event(preedit, {});
    if (!commit.isNull())
        event.setCommitString(commit);
    QCoreApplication::sendEvent(field->lineEdit(), &event);
}

// Samples the middle of the top row, away from the corners; in the 400-pixel form that is x 200.
QColor borderColor(DesktopTextField *field)
{
    return field->grab().toImage().pixelColor(field->width() / 2, 0);
}

// The field's height once the form has laid it out again, as the next pass of the event loop does.
int laidOutHeight(Form &form, DesktopTextField *field)
{
    // A changed size hint posts a LayoutRequest instead of resizing at once. Delivering those
    // events and then activating the layout applies the change; without this, height() could still
    // return the old value.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    form.layout()->activate();
    return field->height();
}

QString ch(char16_t code)
{
    return QString(QChar(code));
}

} // namespace

class TestDesktopTextField : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedHangulWarns_data();
    void typedHangulWarns();
    void deletingEveryHangulClearsBothAtOnce();
    void inputMethodCompositionCounts();
    void textSetByCodeLeavesTheFlag();
    void plainFieldNeverWarns();
    void eyeTogglesShownAndKeepsText();
    void enterSubmitsTheText();
    void nextActionMovesFocusOn();
};

void TestDesktopTextField::typedHangulWarns_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("warns");
    QTest::newRow("syllable") << QStringLiteral("가") << true;
    QTest::newRow("Latin password") << QStringLiteral("secret1!") << false;
    QTest::newRow("Latin then a syllable") << QStringLiteral("abc한") << true;
    QTest::newRow("lone compatibility Jamo U+3131") << ch(0x3131) << true;
    // The first and last assigned letters of the five blocks (their unassigned ends cannot be typed), and the
    // letters just outside them.
    QTest::newRow("Jamo first U+1100") << ch(0x1100) << true;
    QTest::newRow("Jamo last U+11FF") << ch(0x11FF) << true;
    QTest::newRow("compatibility Jamo last U+318E") << ch(0x318E) << true;
    QTest::newRow("extended A first U+A960") << ch(0xA960) << true;
    QTest::newRow("extended A last U+A97C") << ch(0xA97C) << true;
    QTest::newRow("syllables first U+AC00") << ch(0xAC00) << true;
    QTest::newRow("syllables last U+D7A3") << ch(0xD7A3) << true;
    QTest::newRow("extended B first U+D7B0") << ch(0xD7B0) << true;
    QTest::newRow("extended B last U+D7FB") << ch(0xD7FB) << true;
    // The false rows catch ranges drawn too wide: a Jamo test starting at U+10FF instead of U+1100
    // would pass the row for U+1100 and fail the one for U+10FF.
    QTest::newRow("Bopomofo before compatibility Jamo U+312F") << ch(0x312F) << false;
    QTest::newRow("before Jamo U+10FF") << ch(0x10FF) << false;
    QTest::newRow("after Jamo U+1200") << ch(0x1200) << false;
    QTest::newRow("after compatibility Jamo U+3190") << ch(0x3190) << false;
    QTest::newRow("after extended A U+A980") << ch(0xA980) << false;
    QTest::newRow("CJK ideograph U+4E00") << ch(0x4E00) << false;
}

void TestDesktopTextField::typedHangulWarns()
{
    QFETCH(QString, typed);
    QFETCH(bool, warns);
    Form form;
    DesktopTextField *field = addPassword(form);
    QVERIFY(form.showActive());
    field->lineEdit()->setFocus();
    QCOMPARE(laidOutHeight(form, field), 56);
    QCOMPARE(borderColor(field), theme::color(theme::Color::Primary));

    type(field, typed);
    QCOMPARE(field->text(), typed);
    QCOMPARE(field->hasHangulWarning(), warns);
    QCOMPARE(borderColor(field), theme::color(warns ? theme::Color::InputWarning : theme::Color::Primary));
    // Compares two booleans, so the field must grow when a warning is due and must stay at 56 or
    // less when it is not.
    QCOMPARE(laidOutHeight(form, field) > 56, warns);
}

void TestDesktopTextField::deletingEveryHangulClearsBothAtOnce()
{
    Form form;
    DesktopTextField *field = addPassword(form);
    QVERIFY(form.showActive());
    field->lineEdit()->setFocus();
    type(field, QStringLiteral("pw가나"));
    QVERIFY(field->hasHangulWarning());
    const int withWarning = laidOutHeight(form, field);
    QVERIFY(withWarning > 56);

    // Removes 나 and leaves "pw가"; the second Backspace below leaves "pw".
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QVERIFY(field->hasHangulWarning());   // one syllable is still there
    QCOMPARE(laidOutHeight(form, field), withWarning);
    QCOMPARE(borderColor(field), theme::color(theme::Color::InputWarning));

    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("pw"));
    QVERIFY(!field->hasHangulWarning());
    QCOMPARE(borderColor(field), theme::color(theme::Color::Primary));
    QCOMPARE(laidOutHeight(form, field), 56);

    // Unfocused, the border is the light grey whatever the flag.
    type(field, QStringLiteral("다"));
    // The typed 다 has set the flag again, so the grey border below cannot come from a cleared
    // warning.
    field->lineEdit()->clearFocus();
    QVERIFY(field->hasHangulWarning());
    QCOMPARE(borderColor(field), theme::color(theme::Color::Stroke));
}

void TestDesktopTextField::inputMethodCompositionCounts()
{
    Form form;
    DesktopTextField *field = addPassword(form);
    QVERIFY(form.showActive());
    field->lineEdit()->setFocus();

    // A Korean input method first shows the Jamo as composition; nothing is in the text yet.
    compose(field, ch(0x3131));
    // text() leaves the composition out, so the flag has to take the preedit string into account
    // as well as the text.
    QCOMPARE(field->text(), QString());
    QVERIFY(field->hasHangulWarning());
    QCOMPARE(borderColor(field), theme::color(theme::Color::InputWarning));

    compose(field, QStringLiteral("가"));
    QVERIFY(field->hasHangulWarning());
    // One event ends the composition and commits the syllable. The flag must hold while the Hangul
    // moves from the preedit into the text.
    compose(field, QString(), QStringLiteral("가"));
    QCOMPARE(field->text(), QStringLiteral("가"));
    QVERIFY(field->hasHangulWarning());

    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QVERIFY(!field->hasHangulWarning());

    // A composition the user abandons takes the warning with it.
    type(field, QStringLiteral("ab"));
    compose(field, ch(0x314E));
    QVERIFY(field->hasHangulWarning());
    // An empty preedit without a commit: the composed letter vanishes and "ab" is left, with no
    // Hangul in it.
    compose(field, QString());
    QCOMPARE(field->text(), QStringLiteral("ab"));
    QVERIFY(!field->hasHangulWarning());
    QCOMPARE(laidOutHeight(form, field), 56);
}

void TestDesktopTextField::textSetByCodeLeavesTheFlag()
{
    Form form;
    DesktopTextField *field = addPassword(form);
    QVERIFY(form.showActive());
    field->lineEdit()->setFocus();

    // Tries both routes, the field's own setText() and the inner line edit's. QLineEdit emits
    // textChanged for code and user alike but textEdited only for the user, so a warning tied to
    // textChanged alone would fail here.
    field->setText(QStringLiteral("비밀번호"));
    field->lineEdit()->setText(QStringLiteral("한글"));
    QVERIFY(!field->hasHangulWarning());
    QCOMPARE(laidOutHeight(form, field), 56);

    // The next keystroke tests the whole text, the part set by code included.
    type(field, QStringLiteral("a"));
    // The text is now "한글a": the typed letter is Latin, and the flag comes from the syllables
    // already there.
    QVERIFY(field->hasHangulWarning());

    field->setText(QStringLiteral("plain"));
    // The flag is left as it was, not recomputed: it stays true although "plain" holds no Hangul.
    QVERIFY(field->hasHangulWarning());
}

void TestDesktopTextField::plainFieldNeverWarns()
{
    Form form;
    DesktopTextField *field = form.add(QStringLiteral("이메일"), false, DesktopTextField::KeyboardKind::Email,
                                       DesktopTextField::InputAction::Next);
    QVERIFY(form.showActive());
    field->lineEdit()->setFocus();
    QCOMPARE(field->visibilityToggle(), nullptr);
    QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Normal);
    QCOMPARE(field->lineEdit()->placeholderText(), QStringLiteral("이메일"));

    type(field, QStringLiteral("가") + ch(0x3131));
    compose(field, ch(0x3131));
    QVERIFY(!field->hasHangulWarning());
    QCOMPARE(borderColor(field), theme::color(theme::Color::Primary));
    QCOMPARE(laidOutHeight(form, field), 56);
}

void TestDesktopTextField::eyeTogglesShownAndKeepsText()
{
    Form form;
    DesktopTextField *field = addPassword(form);
    QVERIFY(form.showActive());
    field->lineEdit()->setFocus();
    type(field, QStringLiteral("pw1234"));
    QAbstractButton *eye = field->visibilityToggle();
    QVERIFY(eye);
    QCOMPARE(eye->size(), QSize(36, 36));

    QVERIFY(!field->isTextShown());
    QCOMPARE(eye->toolTip(), QStringLiteral("비밀번호 보기"));
    QCOMPARE(field->lineEdit()->displayText(), QString(6, QChar(0x2022)));
    // The bullets are drawn larger than typed text (at its size they read as specks); shown text is not.
    QCOMPARE(field->lineEdit()->font().pixelSize(), theme::textField::BulletPixelSize);
    // Kept as the reference for the hidden state; the eye must differ from it after one click and
    // match it pixel for pixel after two.
    const QImage openEye = eye->grab().toImage();
    QVERIFY(!field->isEyeCrossed());

    QTest::mouseClick(eye, Qt::LeftButton);
    QVERIFY(field->isTextShown());
    QCOMPARE(eye->toolTip(), QStringLiteral("비밀번호 가리기"));
    QCOMPARE(field->lineEdit()->displayText(), QStringLiteral("pw1234"));
    QCOMPARE(field->text(), QStringLiteral("pw1234"));
    QVERIFY(eye->grab().toImage() != openEye);   // the crossed eye
    QVERIFY(field->isEyeCrossed());
    QCOMPARE(field->lineEdit()->font().pixelSize(), theme::style::TextField.text.pixelSize);
    // The sign-up and reset forms show the reverse: the crossed eye while the text is hidden.
    field->setEyeCrossedWhileHidden(true);
    // The text is shown at this point, so the reversed setting gives the open eye. It is switched
    // back before the image comparison at the end.
    QVERIFY(!field->isEyeCrossed());
    field->setEyeCrossedWhileHidden(false);
    QVERIFY(!field->lineEdit()->inputMethodHints().testFlag(Qt::ImhHiddenText));
    QVERIFY(field->lineEdit()->hasFocus());   // the user keeps typing where they were

    QTest::mouseClick(eye, Qt::LeftButton);
    QVERIFY(!field->isTextShown());
    QCOMPARE(eye->toolTip(), QStringLiteral("비밀번호 보기"));
    QCOMPARE(field->lineEdit()->displayText(), QString(6, QChar(0x2022)));
    QCOMPARE(field->text(), QStringLiteral("pw1234"));
    QCOMPARE(eye->grab().toImage(), openEye);
    const Qt::InputMethodHints hints = field->lineEdit()->inputMethodHints();
    QVERIFY(hints.testFlag(Qt::ImhHiddenText) && hints.testFlag(Qt::ImhNoPredictiveText) &&
            hints.testFlag(Qt::ImhSensitiveData));
}

void TestDesktopTextField::enterSubmitsTheText()
{
    // Declared before the form, so it outlives the field whose action holds a reference to it.
    QStringList submitted;
    Form form;
    DesktopTextField *field = form.add(QStringLiteral("비밀번호"), true, DesktopTextField::KeyboardKind::Text,
                                       DesktopTextField::InputAction::Done,
                                       [&submitted](const QString &text) { submitted << text; });
    QVERIFY(form.showActive());
    field->lineEdit()->setFocus();
    type(field, QStringLiteral("secret"));
    // Return is the main key and Enter the one on the keypad; both must submit, which gives two
    // entries.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QTest::keyClick(field->lineEdit(), Qt::Key_Enter);
    QCOMPARE(submitted, QStringList({QStringLiteral("secret"), QStringLiteral("secret")}));
    QVERIFY(field->lineEdit()->hasFocus());   // "done" moves nothing

    // While the caller is busy it takes the action away, and Enter does nothing.
    field->setSubmitAction({});
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QCOMPARE(submitted.size(), 2);

    // An action that takes itself away, as a caller turning busy does, runs once and survives that.
    field->setSubmitAction([&](const QString &text) {
        submitted << text;
        // Replaces the callable while it is still running, so the field has to keep it alive until
        // it returns. The second Return below finds no action, and the count goes from 2 to 3.
        field->setSubmitAction({});
    });
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QCOMPARE(submitted.size(), 3);
}

void TestDesktopTextField::nextActionMovesFocusOn()
{
    Form form;
    DesktopTextField *email = form.add(QStringLiteral("이메일"), false, DesktopTextField::KeyboardKind::Email,
                                       DesktopTextField::InputAction::Next);
    DesktopTextField *password = addPassword(form);
    QVERIFY(form.showActive());
    email->lineEdit()->setFocus();
    type(email, QStringLiteral("me@example.com"));
    QTest::keyClick(email->lineEdit(), Qt::Key_Return);
    // Focus must land on the line edit inside the next field, not on the field widget around it.
    QCOMPARE(form.focusWidget(), password->lineEdit());
    QCOMPARE(email->text(), QStringLiteral("me@example.com"));
    QCOMPARE(borderColor(email), theme::color(theme::Color::Stroke));
    QCOMPARE(borderColor(password), theme::color(theme::Color::Primary));
}

QTEST_MAIN(TestDesktopTextField)
#include "TestDesktopTextField.moc"
