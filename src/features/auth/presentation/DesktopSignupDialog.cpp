/*
 * Creates an account in two steps: a form with address, password and agreements, then a page
 * saying that an e-mail was sent. Edits and toggles lead to refresh(), which derives the lines
 * under the fields, the visible page and the primary button from the state. Editing the address
 * also schedules a registration check, whose answer counts only if it is the newest and the field
 * still holds that address. submit() validates and starts signUp(), whose success switches to the
 * second step. After a wait the coroutines make sure the dialog still exists and is open before
 * they touch it.
 */
#include "features/auth/presentation/DesktopSignupDialog.h"

#include "core/Clock.h"
#include "features/auth/presentation/AuthTexts.h"
#include "services/DesktopAuthService.h"
#include "theme/DialogStyle.h"
#include "widgets/Card.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/FieldGroup.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/OverlayHost.h"
#include "widgets/ParagraphText.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

namespace ad = theme::authDialog;

// How long the address must rest before it is checked. With edits at 0, 200 and 400 ms, each
// cancelling the timer before it, a single request goes out at 900 ms.
constexpr auto kCheckDelay = 500ms;


// The "보기" link of an agreement row; its click opens the text and leaves the row as it was.
class LinkButton : public QAbstractButton
{
public:
    LinkButton(const QString &label, QWidget *parent) : QAbstractButton(parent)
    {
        setText(label);
        setFont(theme::text::AgreementLink.font());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // paintEvent() centres the label, so the extra width is split between both sides. The
        // extra height makes room for the 1 px line, which lies underlinePos() below the baseline.
        return {fm.horizontalAdvance(text()) + theme::space::Xs, fm.height() + fm.underlinePos() + 1};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // grey label with a 1 px line under its baseline (the font's own underline is not drawn for every face)
        QPainter p(this);
        const QFontMetrics fm(font());
        const QColor color = theme::color(theme::text::AgreementLink.color);
        p.setFont(font());
        p.setPen(color);
        const int width = fm.horizontalAdvance(text());
        const int left = (this->width() - width) / 2;
        const int baseline = fm.ascent();
        p.drawText(QPoint(left, baseline), text());
        p.fillRect(QRect(left, baseline + fm.underlinePos(), width, 1), color);
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), theme::space::Xs);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Keys that pressOnEnter() does not take go on to the base class, which handles Space.
        if (!focus_ring::pressOnEnter(this, event))
            QAbstractButton::keyPressEvent(event);
    }
};

// _agreeRow: a tick square, the tag, the label and, for the required rows, the "보기" link. A press anywhere but the
// link toggles the row.
class AgreementRow : public QAbstractButton
{
public:
    AgreementRow(const QString &label, bool required, QWidget *parent)
        : QAbstractButton(parent), m_label(label), m_required(required)
    {
        setCheckable(true);
        setFixedHeight(ad::AgreementRowHeight);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The tag and the label are only painted and text() stays empty, so a screen reader has
        // nothing but this name to read.
        setAccessibleName(tag() + label);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        m_linkSlot = row;
    }

    // The link is a child of the row and receives the clicks on it itself, which is why they do
    // not toggle the row. The row owns it; the returned pointer serves to connect the click.
    LinkButton *addLink()
    {
        auto *link = new LinkButton(auth_texts::signupViewLegal(), this);
        m_linkSlot->addWidget(link, 0, Qt::AlignVCenter);
        return link;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // [TickBox: Primary fill + white tick when on, white with a Hint border when off] AgreementGap
        // tag (Heading when required, Hint when optional) label (Heading) ... [보기]
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half of TickStroke on each side so that the outline of an unticked box stays
        // within TickBox. The ticked box has no outline, so its fill is grown by the same half to
        // reach the same outer size.
        const QRectF box(ad::TickStroke / 2.0, (height() - ad::TickBox) / 2.0 + ad::TickStroke / 2.0,
                         ad::TickBox - ad::TickStroke, ad::TickBox - ad::TickStroke);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(theme::Color::Primary));
            p.drawRoundedRect(box.adjusted(-ad::TickStroke / 2.0, -ad::TickStroke / 2.0, ad::TickStroke / 2.0,
                                           ad::TickStroke / 2.0),
                              ad::TickRadius, ad::TickRadius);
            Icons::paint(p, Icons::Icon::Check, box, theme::color(theme::Color::OnPrimary));
        } else {
            p.setPen(QPen(theme::color(theme::Color::Hint), ad::TickStroke * 0.75));
            p.setBrush(theme::color(theme::Color::SurfaceBg));
            p.drawRoundedRect(box, ad::TickRadius, ad::TickRadius);
        }
        const QFont font = theme::text::AgreementLabel.font();
        p.setFont(font);
        const QFontMetrics fm(font);
        int x = ad::TickBox + ad::AgreementGap;
        p.setPen(theme::color(m_required ? theme::Color::Heading : theme::Color::Hint));
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, tag());
        // The label follows the tag directly, so its start moves on by the tag's width, measured
        // in the font both are drawn with.
        x += fm.horizontalAdvance(tag());
        p.setPen(theme::color(theme::text::AgreementLabel.color));
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), ad::TickRadius);
    }

private:
    // One source for the painted tag, its measured width and the accessible name, so the three
    // cannot disagree.
    [[nodiscard]] QString tag() const
    {
        return m_required ? auth_texts::signupRequiredTag() : auth_texts::signupOptionalTag();
    }

    QString m_label;
    bool m_required;
    QHBoxLayout *m_linkSlot = nullptr;
};

// A bordered box around the three agreement rows.
class AgreementBox : public QWidget
{
public:
    explicit AgreementBox(QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(ad::AgreementPaddingH, ad::AgreementPaddingV, ad::AgreementPaddingH,
                                   ad::AgreementPaddingV);
        column->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // 1 px Stroke outline, radius BoxRadius
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
        p.setBrush(Qt::NoBrush);
        // Half a pixel in, the 1 px line covers whole pixels; on the bare rectangle half of it
        // would fall outside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ad::BoxRadius, ad::BoxRadius);
    }
};

// A light grey rounded tile: the sent-mail icon, the note of the second step.
class MutedTile : public Card
{
public:
    explicit MutedTile(bool mailIcon, QWidget *parent) : Card(ad::MutedTileCard, parent), m_mailIcon(mailIcon)
    {
        // Only the icon tile has a fixed size; the note tile takes its height from the layout the
        // dialog puts into it.
        if (mailIcon)
            setFixedSize(ad::MailTile, ad::MailTile);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // MutedFill, radius BoxRadius; the mail tile centres a MailIcon envelope in Heading
        Card::paintEvent(event);
        // Painted after the card, whose background would otherwise cover the envelope.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_mailIcon) {
            QRectF icon(0, 0, ad::MailIcon, ad::MailIcon);
            icon.moveCenter(QRectF(rect()).center());
            Icons::paint(p, Icons::Icon::Mail, icon, theme::color(theme::Color::Heading));
        }
    }

private:
    bool m_mailIcon;
};

// _showLegal: the title, the whole text in a scrollable area and one "확인".
class LegalTextCard : public Card
{
public:
    LegalTextCard(const QString &title, const QString &text) : Card(theme::style::DialogCard)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(ad::LegalPadding, ad::LegalPadding, ad::LegalPadding, ad::LegalPadding);
        column->setSpacing(theme::space::L);
        column->addWidget(new ThemedLabel(title, theme::text::LegalTitle, this));

        auto *scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, this);
        // The text keeps the style's line height: at the font's own leading the long paragraph reads as a block.
        m_text = new ParagraphText(text, theme::text::LegalBody);
        scroll->setWidget(m_text);
        m_text->setAutoFillBackground(false);
        // As tall as the text, up to LegalTextHeight; a longer text scrolls.
        scroll->setFixedSize(ad::LegalWidth, std::min(ad::LegalTextHeight, m_text->heightForWidth(ad::LegalWidth)));
        column->addWidget(scroll);

        auto *ok = new DesktopPrimaryButton(auth_texts::ok(), [this]() { OverlayHost::finish(this, true); }, this);
        ok->setFixedHeight(ad::SignupButtonHeight);
        column->addWidget(ok);
        OverlayHost::setDefaultFocus(this, ok);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        // The width is that of the fixed text area plus both side margins, however long the title
        // is; only the height comes from the layout.
        return {ad::LegalWidth + 2 * ad::LegalPadding, layout()->sizeHint().height()};
    }

private:
    ParagraphText *m_text = nullptr;
};

QRegularExpression anchored(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

} // namespace

// --- Rules ------------------------------------------------------------------------------------------------

bool DesktopSignupDialog::isAsciiEmailWithLetterTld(const QString &trimmed)
{
    static const QRegularExpression pattern = anchored(QStringLiteral("[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}"));
    return pattern.match(trimmed).hasMatch();
}

// Unlike the password-reset dialog's rule, this one also asks for an ASCII letter: "1234567!" is
// accepted there and refused here. The length counts UTF-16 units.
bool DesktopSignupDialog::isValidPassword(const QString &password)
{
    static const QRegularExpression letter(QStringLiteral("[a-zA-Z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    static const QRegularExpression special(QStringLiteral("[!@#$%^&*(),.?\":{}|<>]"));
    return password.size() >= 8 && letter.match(password).hasMatch() && digit.match(password).hasMatch() &&
           special.match(password).hasMatch();
}

// --- Building ---------------------------------------------------------------------------------------------

DesktopSignupDialog::DesktopSignupDialog(const QString &initialEmail, QWidget *parent)
    : FormDialogFrame(ad::SignupButtonHeight, parent)
{
    // Step 1: the form.
    m_formPage = new QWidget(this);
    auto *form = new QVBoxLayout(m_formPage);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(makeLogo(ad::SignupLogo), 0, Qt::AlignHCenter);
    form->addSpacing(theme::space::M);
    form->addWidget(makeStepTag(auth_texts::signupStep1(), m_formPage));
    form->addSpacing(ad::TitleGap);
    form->addWidget(makeTitle(auth_texts::signupTitle(), m_formPage));
    form->addSpacing(ad::TitleGap);
    form->addWidget(
        makeDescription(auth_texts::signupDescription(), m_formPage));
    form->addSpacing(ad::SectionGap);

    m_emailField = new DesktopTextField(auth_texts::emailExample(), false,
                                        DesktopTextField::KeyboardKind::Email, DesktopTextField::InputAction::None, {});
    addLeadingIcon(m_emailField, Icons::Icon::Mail);
    // Silent until an address is well formed: the empty line takes only the small gap.
    m_emailGroup = new FieldGroup(auth_texts::emailAddress(), m_emailField, FieldGroup::Line::BelowWhenSet, m_formPage);
    form->addWidget(m_emailGroup);
    form->addSpacing(ad::FieldGap);

    m_passwordField = new DesktopTextField(auth_texts::passwordHint(), true, DesktopTextField::KeyboardKind::Text,
                                           DesktopTextField::InputAction::None, {});
    addLeadingIcon(m_passwordField, Icons::Icon::Lock);
    m_passwordField->setEyeCrossedWhileHidden(true);
    m_passwordGroup = new FieldGroup(auth_texts::passwordHint(), m_passwordField, FieldGroup::Line::Below, m_formPage);
    form->addWidget(m_passwordGroup);
    form->addSpacing(ad::FieldGap);

    // Done in this field calls submit() directly, past the primary button, so submit() cannot rely
    // on the button having been withheld.
    m_confirmField = new DesktopTextField(auth_texts::passwordAgainHint(), true, DesktopTextField::KeyboardKind::Text,
                                          DesktopTextField::InputAction::Done, [this](const QString &) { submit(); });
    addLeadingIcon(m_confirmField, Icons::Icon::Lock);
    m_confirmField->setEyeCrossedWhileHidden(true);
    form->addWidget(new FieldGroup(auth_texts::passwordConfirm(), m_confirmField, FieldGroup::Line::None, m_formPage));
    form->addSpacing(ad::SectionGap);

    auto *agreements = new AgreementBox(m_formPage);
    const QString labels[3] = {auth_texts::agreeTerms(), auth_texts::agreePrivacy(), auth_texts::agreeMarketing()};
    for (int i = 0; i < 3; ++i) {
        // The first two rows are the required ones. The Agreement values are used as indexes into
        // m_rows, so the order of the labels has to match them.
        auto *row = new AgreementRow(labels[i], i < 2, agreements);
        connect(row, &QAbstractButton::toggled, this, &DesktopSignupDialog::refresh);
        agreements->layout()->addWidget(row);
        m_rows[i] = row;
    }
    // Only the two required rows get a link. The cast is valid because the loop above stored
    // nothing but AgreementRow objects.
    m_links[0] = static_cast<AgreementRow *>(m_rows[0])->addLink();
    connect(m_links[0], &QAbstractButton::clicked, this,
            [this]() { showLegal(auth_texts::termsTitle(), auth_texts::termsText()); });
    m_links[1] = static_cast<AgreementRow *>(m_rows[1])->addLink();
    connect(m_links[1], &QAbstractButton::clicked, this,
            [this]() { showLegal(auth_texts::privacyTitle(), auth_texts::privacyText()); });
    // Tab goes row by row, each row's "보기" right after it (they were made after the three rows).
    setTabOrder(m_rows[0], m_links[0]);
    setTabOrder(m_links[0], m_rows[1]);
    setTabOrder(m_rows[1], m_links[1]);
    setTabOrder(m_links[1], m_rows[2]);
    form->addWidget(agreements);
    contentLayout()->addWidget(m_formPage);

    // Step 2: the e-mail was sent.
    m_sentPage = new QWidget(this);
    auto *sent = new QVBoxLayout(m_sentPage);
    sent->setContentsMargins(0, 0, 0, 0);
    sent->setSpacing(0);
    sent->addWidget(new MutedTile(true, m_sentPage), 0, Qt::AlignHCenter);
    sent->addSpacing(theme::space::L);
    sent->addWidget(makeStepTag(auth_texts::signupStep2(), m_sentPage));
    sent->addSpacing(ad::TitleGap);
    sent->addWidget(makeTitle(auth_texts::signupSentTitle(), m_sentPage));
    sent->addSpacing(ad::TitleGap);
    m_sentDesc = makeDescription(QString(), m_sentPage);
    sent->addWidget(m_sentDesc);
    sent->addSpacing(ad::SectionGap);
    auto *note = new MutedTile(false, m_sentPage);
    auto *noteColumn = new QVBoxLayout(note);
    noteColumn->setContentsMargins(ad::NotePadding, ad::NotePadding, ad::NotePadding, ad::NotePadding);
    auto *noteText = new ThemedLabel(auth_texts::signupSentNote(), theme::text::DialogNote, note);
    noteText->setWordWrap(true);
    noteColumn->addWidget(noteText);
    sent->addWidget(note);
    m_sentPage->hide();
    contentLayout()->addWidget(m_sentPage);

    m_resend = makeTextButton(QString(), this);
    connect(m_resend, &QAbstractButton::clicked, this, [this]() { m_tasks.start(resend()); });
    footerLayout()->addSpacing(theme::space::S);
    footerLayout()->addWidget(m_resend, 0, Qt::AlignHCenter);

    // Connected before the initial address is set below: it is the textChanged raised by setText()
    // that gets that address checked.
    connect(m_emailField->lineEdit(), &QLineEdit::textChanged, this, &DesktopSignupDialog::onEmailChanged);
    connect(m_passwordField->lineEdit(), &QLineEdit::textChanged, this, &DesktopSignupDialog::refresh);
    connect(m_confirmField->lineEdit(), &QLineEdit::textChanged, this, &DesktopSignupDialog::refresh);

    refresh();
    // A usable address from the login screen is taken over and checked like a typed one.
    const QString initial = initialEmail.trimmed();
    if (isAsciiEmailWithLetterTld(initial))
        m_emailField->setText(initial);
}

DesktopSignupDialog::~DesktopSignupDialog() = default;

QLabel *DesktopSignupDialog::emailLine() const
{
    return m_emailGroup->line();
}

QLabel *DesktopSignupDialog::passwordLine() const
{
    return m_passwordGroup->line();
}

QAbstractButton *DesktopSignupDialog::agreementRow(Agreement which) const
{
    return m_rows[int(which)];
}

QAbstractButton *DesktopSignupDialog::agreementLink(Agreement which) const
{
    // Links exist for the terms and the privacy row alone; ask for no other.
    return m_links[int(which)];
}

QString DesktopSignupDialog::email() const
{
    return m_emailField->text().trimmed();
}

bool DesktopSignupDialog::canSubmit() const
{
    // Looks only at the required agreements and a running request. What the fields hold is left to
    // submit(), which can then say what is wrong with it.
    return m_rows[int(Agreement::Terms)]->isChecked() && m_rows[int(Agreement::Privacy)]->isChecked() && !m_loading;
}

void DesktopSignupDialog::dialogClosed()
{
    // No check may start once the dialog is gone.
    m_emailDebounce.reset();
}

// --- Showing the state ------------------------------------------------------------------------------------

void DesktopSignupDialog::refresh()
{
    // Only a successful signUp() moves m_step on, and nothing here moves it back.
    m_formPage->setVisible(m_step == 1);
    m_sentPage->setVisible(m_step == 2);
    m_resend->setVisible(m_step == 2);

    // A running check takes precedence over any verdict. With no check running and the status
    // Unknown, the line is empty.
    if (m_checkingEmail)
        m_emailGroup->setLine(auth_texts::emailChecking(), theme::Color::Hint);
    else if (m_emailStatus == EmailStatus::Available)
        m_emailGroup->setLine(auth_texts::emailAvailable(), theme::Color::Success);
    else if (m_emailStatus == EmailStatus::Taken)
        m_emailGroup->setLine(auth_texts::emailTaken(), theme::Color::FieldError);
    else
        m_emailGroup->setLine(QString(), theme::Color::Hint);

    // An empty field shows the rule in the hint colour; the error colour appears only for typed
    // text that breaks it, so an untouched form does not start out in red.
    const QString password = m_passwordField->text();
    if (password.isEmpty())
        m_passwordGroup->setLine(auth_texts::signupPasswordRule(), theme::Color::Hint);
    else if (isValidPassword(password))
        m_passwordGroup->setLine(auth_texts::passwordAvailable(), theme::Color::Success);
    else
        m_passwordGroup->setLine(auth_texts::signupPasswordRule(), theme::Color::FieldError);

    if (m_step == 1) {
        // The button gets submit() as its action only while canSubmit() holds and none otherwise.
        // That includes the time of a request, which is also reported through m_loading.
        setPrimary(auth_texts::signupSubmit(), canSubmit() ? DesktopButtonBase::Action([this]() { submit(); }) : nullptr,
                   m_loading);
    } else {
        // This hands the address to whoever opened the dialog, as its answer.
        setPrimary(auth_texts::toLogin(), [this]() { closeWith(email()); }, false);
        m_sentDesc->setText(email() + auth_texts::signupSentSuffix());
    }
    m_resend->setLabel(m_resending ? auth_texts::resending() : auth_texts::signupResend());
    m_resend->setEnabled(!m_resending);
}

// --- Registration check -----------------------------------------------------------------------------------

void DesktopSignupDialog::onEmailChanged(const QString &text)
{
    m_emailDebounce.reset();
    // A check already sent is not called back; its answer is judged when it arrives.
    m_emailStatus = EmailStatus::Unknown;
    // An error about the former text, such as a refusal from submit(), no longer fits the new one.
    setError(std::nullopt);
    const QString address = text.trimmed();
    if (isAsciiEmailWithLetterTld(address)) {
        // Only a well-formed address gets a timer. The callback keeps its own copy of the address,
        // since text is a reference that need not last until it fires.
        m_emailDebounce = Clock::instance().startTimer(kCheckDelay, false, this, [this, address]() { checkEmail(address); });
    }
    refresh();
}

void DesktopSignupDialog::checkEmail(QString address)
{
    // Stands beside the timer reset in dialogClosed(): on a closed dialog no request goes out and
    // no flag changes.
    if (!isOpen())
        return;
    m_checkingEmail = true;
    refresh();
    m_tasks.start(runEmailCheck(std::move(address)));
}

QCoro::Task<> DesktopSignupDialog::runEmailCheck(QString address)
{
    QPointer self = this;
    const quint64 sequence = ++m_checkSequence;
    const bool registered = co_await DesktopAuthService::isEmailRegistered(address);
    if (!self || !isOpen())
        co_return;
    if (sequence != m_checkSequence)
        co_return;  // a newer check is under way: its answer decides, and the line says "checking" until then
    // Cleared even if the address no longer matches: the newest check is over, and the line goes
    // blank until another one starts.
    m_checkingEmail = false;
    // The answer is about the address it was asked for; once the field holds another, it says nothing.
    if (address == email())
        m_emailStatus = registered ? EmailStatus::Taken : EmailStatus::Available;
    refresh();
}

// --- Sign-up and resend -----------------------------------------------------------------------------------

void DesktopSignupDialog::submit()
{
    // A missing agreement ends here without a message, as does a second press while a request
    // runs.
    if (!canSubmit() || m_step != 1)
        return;
    const QString address = email();
    const QString password = m_passwordField->text();
    // The first test that fails supplies the one message shown, going from the address to the
    // confirmation. A status of Unknown, with the check unfinished or not yet started, does not
    // hold the sign-up back; the result of the request decides then.
    std::optional<QString> refusal;
    if (!isAsciiEmailWithLetterTld(address))
        refusal = auth_texts::enterValidEmail();
    else if (m_emailStatus == EmailStatus::Taken)
        refusal = auth_texts::emailTaken();
    else if (!isValidPassword(password))
        refusal = auth_texts::signupPasswordRefused();
    else if (password != m_confirmField->text())
        refusal = auth_texts::passwordsDiffer();
    if (refusal) {
        setError(refusal);
        refresh();
        return;
    }
    m_loading = true;
    setError(std::nullopt);
    refresh();
    // The coroutine gets copies of the values just validated, so edits made while it waits do not
    // change what is sent.
    m_tasks.start(signUp(address, password, m_rows[int(Agreement::Marketing)]->isChecked()));
}

QCoro::Task<> DesktopSignupDialog::signUp(QString address, QString password, bool marketing)
{
    // The coroutine can outlast the dialog. The QPointer turns null when the dialog is destroyed,
    // while isOpen() catches one that is closed but still exists.
    QPointer self = this;
    // The service takes the marketing choice before the password, the reverse of this method's own
    // parameters.
    const PasswordResetResult result = co_await DesktopAuthService::signUpWithEmail(address, marketing, password);
    if (!self || !isOpen())
        co_return;
    m_loading = false;
    if (result.success) {
        // The second step names, resends to and hands back the address the account was made for.
        m_emailField->lineEdit()->blockSignals(true);
        // With the signals on, this would run onEmailChanged() and schedule a registration check
        // for the address that has just been signed up.
        m_emailField->setText(address);
        m_emailField->lineEdit()->blockSignals(false);
        // An edit made during the request may have left a check waiting for its delay; the second
        // step has no use for it.
        m_emailDebounce.reset();
        m_step = 2;
        setError(std::nullopt);
    } else {
        // The step does not change and the form keeps its contents, so the user can correct them
        // and submit again.
        setError(result.message.value_or(auth_texts::signupFailed()));
    }
    refresh();
}

QCoro::Task<> DesktopSignupDialog::resend()
{
    // Tested and set before the first wait, so a double click sends one request.
    if (m_resending || m_step != 2)
        co_return;
    QPointer self = this;
    m_resending = true;
    setError(std::nullopt);
    refresh();
    // email() reads the field on the now hidden form, where signUp() put the registered address
    // back.
    const PasswordResetResult result = co_await DesktopAuthService::resendSignupConfirmation(email());
    if (!self || !isOpen())
        co_return;
    m_resending = false;
    // A success brings no message of its own; the link just gets its usual label back.
    if (!result.success)
        setError(result.message.value_or(auth_texts::signupResendFailed()));
    refresh();
}

void DesktopSignupDialog::showLegal(const QString &title, const QString &text)
{
    // Opened over this dialog and not awaited, as the card has no answer that matters. Without a
    // host the card is not even created.
    if (OverlayHost *host = OverlayHost::of(this))
        host->open(new LegalTextCard(title, text), this);
}

// --- Opening ----------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> showDesktopSignupDialog(QWidget *opener, QString initialEmail)
{
    // Without a host nothing is shown and the answer is empty. In this file closeWith() is called
    // only by the second step's primary button, so an address that comes back belongs to a sign-up
    // that succeeded.
    OverlayHost *host = OverlayHost::of(opener);
    if (!host)
        co_return std::nullopt;
    std::optional<QString> address = co_await host->ask<QString>(new DesktopSignupDialog(initialEmail), opener);
    co_return address;
}
