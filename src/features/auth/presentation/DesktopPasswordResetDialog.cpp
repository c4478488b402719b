/*
 * Walks a user through replacing a forgotten password on three stacked pages, of which m_step
 * picks the visible one. refresh() derives what is shown from m_step, m_loading, m_resending and
 * the password fields, so code that changes them calls it afterwards. A request has two halves: a
 * plain method checks the step and the input, sets m_loading and starts a coroutine; the coroutine
 * awaits DesktopAuthService, makes sure the dialog still exists and is open, then changes the step
 * or sets an error. Address and code stay in the fields of the hidden pages and are read from
 * there again for the final request.
 */
#include "features/auth/presentation/DesktopPasswordResetDialog.h"

#include "core/Frames.h"
#include "features/auth/presentation/AuthTexts.h"
#include "services/DesktopAuthService.h"
#include "theme/DialogStyle.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/Icons.h"
#include "widgets/OverlayHost.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

namespace ad = theme::authDialog;

// Compares with '0' to '9' because QChar::isDigit() also accepts the digits of other scripts,
// which would then end up in the code.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (isAsciiDigit(c))
            digits += c;
    return digits;
}

// Lets only the digits 0-9 through, typed or pasted: everything else is taken out of what arrives, so a code
// pasted with blanks or dashes keeps its digits. No length limit: the change handling spreads what it receives.
class DigitsOnly : public QValidator
{
public:
    using QValidator::QValidator;
    // Rewrites the input in place and accepts what is left. Returning Invalid would make the line
    // edit refuse the whole change, and a paste with one dash in it would be lost.
    State validate(QString &input, int &pos) const override
    {
        QString digits;
        int caret = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (!isAsciiDigit(input.at(i)))
                continue;
            digits += input.at(i);
            // Only the digits left of the old caret move the new one: "1-2" with the caret at 2
            // becomes "12" with the caret at 1.
            if (i < pos)
                ++caret;
        }
        input = digits;
        pos = caret;
        return Acceptable;
    }
};

// One box of the code. Backspace in an empty box goes back a box, once per key press: key repeats do not walk on.
class CodeBox : public QLineEdit
{
public:
    CodeBox(std::function<void()> backspaceOnEmpty, QWidget *parent)
        : QLineEdit(parent), m_backspaceOnEmpty(std::move(backspaceOnEmpty))
    {
        // setValidator() takes no ownership; the validator goes with the box because the box is
        // its parent.
        setValidator(new DigitsOnly(this));
        setAlignment(Qt::AlignCenter);
        setFixedHeight(ad::CodeBoxHeight);
        setMinimumWidth(ad::CodeBoxHeight / 2);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFont(theme::text::CodeDigit.font());
        setInputMethodHints(Qt::ImhDigitsOnly);
        // The box is painted below; the editor itself draws only the digit and the cursor.
        setFrame(false);
        // Base has to be transparent, or QLineEdit would fill its background over the rounded box
        // painted before it.
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, theme::color(theme::Color::Transparent));
        palette.setColor(QPalette::Text, theme::color(theme::text::CodeDigit.color));
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // FieldBg box, CodeBoxRadius, a 1 px Stroke border (2 px Primary with the focus); the digit centred
        {
            // This painter has its own block so that it has ended before QLineEdit::paintEvent()
            // opens another on the same widget; Qt does not allow two at once.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const int border = hasFocus() ? 2 : 1;
            p.setPen(QPen(theme::color(hasFocus() ? theme::Color::Primary : theme::Color::Stroke), border));
            p.setBrush(theme::color(theme::Color::FieldBg));
            // A stroke is centred on its path, so half its width is taken off each side: 0.5 for
            // the 1 px border, 1.0 for the 2 px one. Both then stay inside the widget.
            p.drawRoundedRect(QRectF(rect()).adjusted(border / 2.0, border / 2.0, -border / 2.0, -border / 2.0),
                              ad::CodeBoxRadius, ad::CodeBoxRadius);
        }
        QLineEdit::paintEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Backspace && text().isEmpty()) {
            if (!event->isAutoRepeat())
                m_backspaceOnEmpty();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<void()> m_backspaceOnEmpty;
};

// _RuleRow: a round mark with a tick and the rule's label.
class RuleRow : public QWidget
{
public:
    RuleRow(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
    {
        setFixedHeight(ad::RuleMark + ad::RuleSpacing);
        setAccessibleName(label);
    }
    void setMet(bool met)
    {
        // refresh() calls this for each edit of a password field; an unchanged rule returns before
        // update() and costs no repaint.
        if (met == m_met)
            return;
        m_met = met;
        update();
    }
    [[nodiscard]] bool isMet() const { return m_met; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // (RuleMark circle: RuleMet + white tick when met, RuleUnmet + Hint tick when not) RuleGap label
        // (Heading when met, Hint when not)
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF mark(0, (height() - ad::RuleMark) / 2.0, ad::RuleMark, ad::RuleMark);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(m_met ? theme::Color::RuleMet : theme::Color::RuleUnmet));
        p.drawEllipse(mark);
        Icons::paint(p, Icons::Icon::Check, mark.adjusted(2, 2, -2, -2),
                                   theme::color(m_met ? theme::Color::OnPrimary : theme::Color::Hint));
        p.setFont(theme::text::RuleLabel.font());
        p.setPen(theme::color(m_met ? theme::Color::Heading : theme::Color::Hint));
        const int x = ad::RuleMark + ad::RuleGap;
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }

private:
    QString m_label;
    bool m_met = false;
};

// Hands the page's column back through the second parameter, which must not be null. The layout
// belongs to the page and the page to its parent, so callers free neither.
QWidget *makePage(QWidget *parent, QVBoxLayout **column)
{
    auto *page = new QWidget(parent);
    *column = new QVBoxLayout(page);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(0);
    return page;
}

// QString::size() counts UTF-16 units: a character outside the basic plane, as many emoji are,
// counts as two, so four of them satisfy this rule.
bool ruleLength(const QString &password)
{
    return password.size() >= 8;
}

bool ruleDigit(const QString &password)
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return digit.match(password).hasMatch();
}

bool ruleSpecial(const QString &password)
{
    static const QRegularExpression special(QStringLiteral("[!@#$%^&*(),.?\":{}|<>]"));
    return special.match(password).hasMatch();
}

} // namespace

// --- Rules ------------------------------------------------------------------------------------------------

bool DesktopPasswordResetDialog::isBlankFreeEmail(const QString &trimmed)
{
    // \s as the web's patterns mean it: any Unicode blank, the ideographic space included.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(trimmed).hasMatch();
}

// refresh() feeds the rule rows from the same three helpers, so a password is accepted exactly
// when all three ticks are on. "1234567!" passes; "abcdefg!" has the length and the special
// character but no digit.
bool DesktopPasswordResetDialog::isValidPassword(const QString &password)
{
    return ruleLength(password) && ruleDigit(password) && ruleSpecial(password);
}

// --- Building ---------------------------------------------------------------------------------------------

DesktopPasswordResetDialog::DesktopPasswordResetDialog(const QString &initialEmail, QWidget *parent)
    : FormDialogFrame(ad::ResetButtonHeight, parent)
{
    QVBoxLayout *content = contentLayout();
    content->addWidget(makeLogo(ad::ResetLogo), 0, Qt::AlignHCenter);
    content->addSpacing(theme::space::M);
    m_stepLabel = makeStepTag(QString(), this);
    content->addWidget(m_stepLabel);
    content->addSpacing(ad::TitleGap);

    // Step 1: the address.
    QVBoxLayout *column = nullptr;
    m_pages[0] = makePage(this, &column);
    column->addWidget(makeTitle(auth_texts::resetTitle(), m_pages[0]));
    column->addSpacing(ad::TitleGap);
    column->addWidget(makeDescription(auth_texts::resetDescription(), m_pages[0]));
    column->addSpacing(ad::SectionGap);
    m_emailField = new DesktopTextField(auth_texts::emailAddress(), false, DesktopTextField::KeyboardKind::Email,
                                        DesktopTextField::InputAction::Done, [this](const QString &) { sendCode(); },
                                        m_pages[0]);
    addLeadingIcon(m_emailField, Icons::Icon::Mail);
    column->addWidget(m_emailField);

    // Step 2: the code.
    m_pages[1] = makePage(this, &column);
    column->addWidget(makeTitle(auth_texts::resetCodeTitle(), m_pages[1]));
    column->addSpacing(ad::TitleGap);
    m_codeDesc = makeDescription(QString(), m_pages[1]);
    column->addWidget(m_codeDesc);
    column->addSpacing(ad::SectionGap);
    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(ad::CodeBoxGap);
    for (int i = 0; i < kCodeLength; ++i) {
        auto *box = new CodeBox([this, i]() { onCodeBackspace(i); }, m_pages[1]);
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &text) { onCodeChanged(i, text); });
        boxes->addWidget(box, 1);
        m_boxes[i] = box;
    }
    column->addLayout(boxes);

    // Step 3: the new password.
    m_pages[2] = makePage(this, &column);
    column->addWidget(makeTitle(auth_texts::resetNewPasswordTitle(), m_pages[2]));
    column->addSpacing(ad::TitleGap);
    column->addWidget(makeDescription(auth_texts::resetNewPasswordDescription(), m_pages[2]));
    column->addSpacing(ad::SectionGap);
    m_newPasswordField = new DesktopTextField(auth_texts::newPasswordHint(), true, DesktopTextField::KeyboardKind::Text,
                                              DesktopTextField::InputAction::Next, {}, m_pages[2]);
    addLeadingIcon(m_newPasswordField, Icons::Icon::Lock);
    m_newPasswordField->setEyeCrossedWhileHidden(true);
    column->addWidget(m_newPasswordField);
    column->addSpacing(ad::FieldGap);
    m_confirmField = new DesktopTextField(auth_texts::passwordConfirm(), true, DesktopTextField::KeyboardKind::Text,
                                          DesktopTextField::InputAction::Done,
                                          [this](const QString &) { submitNewPassword(); }, m_pages[2]);
    addLeadingIcon(m_confirmField, Icons::Icon::Lock);
    m_confirmField->setEyeCrossedWhileHidden(true);
    column->addWidget(m_confirmField);
    column->addSpacing(theme::space::L);
    const QString ruleLabels[3] = {auth_texts::ruleLength(), auth_texts::ruleDigit(), auth_texts::ruleSpecial()};
    for (int i = 0; i < 3; ++i) {
        // refresh() and isRuleMet() address these rows as 0 for length, 1 for digit and 2 for
        // special character, so the labels and the checks have to keep the same order.
        m_rules[i] = new RuleRow(ruleLabels[i], m_pages[2]);
        column->addWidget(m_rules[i]);
    }

    for (QWidget *page : m_pages)
        content->addWidget(page);

    m_resend = makeTextButton(QString(), this);
    connect(m_resend, &QAbstractButton::clicked, this, [this]() { m_tasks.start(runResend(email())); });
    footerLayout()->addSpacing(theme::space::S);
    footerLayout()->addWidget(m_resend, 0, Qt::AlignHCenter);

    connect(this, &FormDialogFrame::backPressed, this, &DesktopPasswordResetDialog::back);
    connect(m_newPasswordField->lineEdit(), &QLineEdit::textChanged, this, &DesktopPasswordResetDialog::refresh);
    connect(m_confirmField->lineEdit(), &QLineEdit::textChanged, this, &DesktopPasswordResetDialog::refresh);

    const QString initial = initialEmail.trimmed();
    if (isBlankFreeEmail(initial))
        m_emailField->setText(initial);
    refresh();
}

DesktopPasswordResetDialog::~DesktopPasswordResetDialog() = default;

QString DesktopPasswordResetDialog::email() const
{
    return m_emailField->text().trimmed();
}

QString DesktopPasswordResetDialog::code() const
{
    // An empty box adds nothing, so the length equals the number of filled boxes as long as each
    // holds at most one digit, which onCodeChanged() sees to. Positions are lost: digits in boxes
    // 0 and 2 join into two characters.
    QString joined;
    for (const QLineEdit *box : m_boxes)
        joined += box->text();
    return joined;
}

bool DesktopPasswordResetDialog::isRuleMet(int index) const
{
    // m_rules holds plain QWidget pointers because RuleRow is local to this file. The cast is
    // valid since the constructor stores nothing else there; index must be 0 to 2 and is not
    // checked.
    return static_cast<const RuleRow *>(m_rules[index])->isMet();
}

// --- Showing the state ------------------------------------------------------------------------------------

void DesktopPasswordResetDialog::refresh()
{
    // Steps count from 1 and pages from 0: at step 2 only m_pages[1] is visible.
    for (int i = 0; i < 3; ++i)
        m_pages[i]->setVisible(m_step == i + 1);
    m_stepLabel->setText(QStringLiteral("STEP %1 / 3").arg(m_step));
    setBackShown(m_step > 1, !m_loading);

    // Each step gives the primary button its own label and action. The actions check m_step
    // themselves as well, because the Done key and a completed code reach them without the button.
    switch (m_step) {
    case 1:
        setPrimary(auth_texts::resetSendCode(), [this]() { sendCode(); }, m_loading);
        break;
    case 2:
        setPrimary(auth_texts::ok(), [this]() { verifyCode(); }, m_loading);
        m_codeDesc->setText(email() + auth_texts::resetCodeSuffix());
        break;
    default:
        setPrimary(auth_texts::resetSubmit(), [this]() { submitNewPassword(); }, m_loading);
        break;
    }

    const QString password = m_newPasswordField->text();
    static_cast<RuleRow *>(m_rules[0])->setMet(ruleLength(password));
    static_cast<RuleRow *>(m_rules[1])->setMet(ruleDigit(password));
    static_cast<RuleRow *>(m_rules[2])->setMet(ruleSpecial(password));

    m_resend->setVisible(m_step == 2);
    m_resend->setLabel(m_resending ? auth_texts::resending() : auth_texts::resetResend());
    m_resend->setEnabled(!m_resending && !m_loading);
}

void DesktopPasswordResetDialog::setBoxText(int index, const QString &text)
{
    // setText leaves the caret after the text and raises no textEdited, so spreading a paste does not recurse.
    m_boxes[index]->setText(text);
}

// --- Code boxes -------------------------------------------------------------------------------------------

void DesktopPasswordResetDialog::onCodeChanged(int index, const QString &text)
{
    // text is the whole content of the box, not just the typed character, so a digit typed into a
    // filled box arrives here as two.
    const QString digits = digitsOf(text);
    if (digits.isEmpty()) {
        setBoxText(index, QString());
        refresh();
        return;
    }
    if (digits.size() == 1) {
        setBoxText(index, digits);
        if (index < kCodeLength - 1)
            m_boxes[index + 1]->setFocus();
    } else {
        // A paste, or a digit typed into a filled box: spread from this box on; what falls beyond the last is dropped.
        for (int i = 0; i < digits.size() && index + i < kCodeLength; ++i)
            setBoxText(index + i, digits.mid(i, 1));
        // The focus goes to the last box filled, held within the row. "47" in box 2 fills boxes 2
        // and 3 and focuses 2 + 2 - 1 = 3; six digits pasted into box 3 give 3 + 6 - 1 = 8,
        // clamped to 5.
        m_boxes[std::clamp(index + int(digits.size()) - 1, 0, kCodeLength - 1)]->setFocus();
    }
    refresh();
    // The sixth digit sends the code without a click. After a refused code the digits stay, so
    // typing a corrected one verifies again.
    if (code().size() == kCodeLength && !m_loading)
        verifyCode();
}

void DesktopPasswordResetDialog::onCodeBackspace(int index)
{
    // The first box has none before it. Elsewhere one press both empties the previous box and
    // moves there, so typing goes on at that place.
    if (index == 0)
        return;
    setBoxText(index - 1, QString());
    m_boxes[index - 1]->setFocus();
    refresh();
}

// --- Requests ---------------------------------------------------------------------------------------------

void DesktopPasswordResetDialog::sendCode()
{
    if (m_loading || m_step != 1)
        return;
    if (!isBlankFreeEmail(email())) {
        setError(auth_texts::enterValidEmail());
        refresh();
        return;
    }
    // Set before the coroutine starts: until the answer clears it, back(), a resend and another
    // sendCode() return at once.
    m_loading = true;
    setError(std::nullopt);
    refresh();
    m_tasks.start(runSendCode(email()));
}

// The address is taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle by the time it resumes.
QCoro::Task<> DesktopPasswordResetDialog::runSendCode(QString address)
{
    QPointer self = this;
    const PasswordResetResult result = co_await DesktopAuthService::requestPasswordResetCode(address);
    // The dialog may have been deleted or closed during the wait. self has to be tested first, as
    // isOpen() on a deleted dialog would touch freed memory.
    if (!self || !isOpen())
        co_return;
    m_loading = false;
    if (!result.success) {
        setError(result.message.value_or(auth_texts::resetSendFailed()));
        refresh();
        co_return;
    }
    // After going back and asking for another code, the boxes may still hold the old digits.
    // setBoxText() empties them without setting off a verification.
    for (int i = 0; i < kCodeLength; ++i) {
        setBoxText(i, QString());
        m_boxes[i]->setCursorPosition(0);
    }
    m_step = 2;
    setError(std::nullopt);
    refresh();
    // The page has only just been made visible, so the focus waits for a frame. By then the user
    // may have gone back or closed the dialog, hence the second look at both.
    runAfterNextFrame(this, [this]() {
        if (isOpen() && m_step == 2)
            m_boxes[0]->setFocus();
    });
}

void DesktopPasswordResetDialog::verifyCode()
{
    if (m_loading || m_step != 2)
        return;
    // The button can get here with boxes still empty; onCodeChanged() calls only once six digits
    // are in.
    if (code().size() < kCodeLength) {
        setError(auth_texts::resetEnterCode());
        refresh();
        return;
    }
    m_loading = true;
    setError(std::nullopt);
    refresh();
    m_tasks.start(runVerify(email(), code()));
}

// A success only opens the third step. The password changes in runReset(), which sends the code
// once more along with it.
QCoro::Task<> DesktopPasswordResetDialog::runVerify(QString address, QString code)
{
    QPointer self = this;
    const PasswordResetResult result = co_await DesktopAuthService::verifyPasswordResetCode(address, code);
    if (!self || !isOpen())
        co_return;
    m_loading = false;
    if (result.success) {
        m_step = 3;
        setError(std::nullopt);
    } else {
        setError(result.message.value_or(auth_texts::resetVerifyFailed()));
    }
    refresh();
}

// Makes the same request as the first step but leaves the step, the typed digits and m_loading
// alone. Its own flag disables the link and changes its label, while a code can still be verified
// during the wait.
QCoro::Task<> DesktopPasswordResetDialog::runResend(QString address)
{
    if (m_resending || m_loading || m_step != 2)
        co_return;
    QPointer self = this;
    m_resending = true;
    setError(std::nullopt);
    refresh();
    const PasswordResetResult result = co_await DesktopAuthService::requestPasswordResetCode(address);
    if (!self || !isOpen())
        co_return;
    m_resending = false;
    if (!result.success)
        setError(result.message.value_or(auth_texts::resetResendFailed()));
    refresh();
}

void DesktopPasswordResetDialog::submitNewPassword()
{
    if (m_loading || m_step != 3)
        return;
    const QString password = m_newPasswordField->text();
    // The password is judged before the confirmation, so an unacceptable one is named as such even
    // when both fields agree. Neither is trimmed: blanks count.
    if (!isValidPassword(password)) {
        setError(auth_texts::resetPasswordRefused());
        refresh();
        return;
    }
    if (password != m_confirmField->text()) {
        setError(auth_texts::passwordsDiffer());
        refresh();
        return;
    }
    m_loading = true;
    setError(std::nullopt);
    refresh();
    m_tasks.start(runReset(email(), code(), password));
}

QCoro::Task<> DesktopPasswordResetDialog::runReset(QString address, QString code, QString password)
{
    QPointer self = this;
    const PasswordResetResult result = co_await DesktopAuthService::confirmPasswordReset(address, code, password);
    if (!self || !isOpen())
        co_return;
    m_loading = false;
    if (result.success) {
        // The address whose password was changed, whatever the hidden first step's field holds by now.
        closeWith(address);
        co_return;
    }
    // The step and both password fields stay as they are, so the user can submit again.
    setError(result.message.value_or(auth_texts::resetFailed()));
    refresh();
}

void DesktopPasswordResetDialog::back()
{
    // Refused during a request because the answer sets the step itself: a successful runVerify()
    // would move to step 3 although the user had just gone back.
    if (m_loading || m_step == 1)
        return;
    setError(std::nullopt);
    // Going back empties no field. From step 3 the six digits are still in place, and the next
    // successful runSendCode() clears them.
    m_step -= 1;
    refresh();
}

// --- Opening ----------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> showDesktopPasswordResetDialog(QWidget *opener, QString initialEmail)
{
    // The host is looked up through the opener, as the dialog does not exist yet. Without one
    // nothing is shown, and the caller gets the same empty answer as for a dialog closed early.
    OverlayHost *host = OverlayHost::of(opener);
    if (!host)
        co_return std::nullopt;
    std::optional<QString> address = co_await host->ask<QString>(new DesktopPasswordResetDialog(initialEmail), opener);
    co_return address;
}
