#include "features/auth/presentation/DesktopSignupDialog.h"

#include "core/Clock.h"
#include "core/Utf8.h"
#include "services/DesktopAuthService.h"
#include "theme/DialogStyles.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

namespace ad = theme::authDialog;

constexpr auto kCheckDelay = 500ms;

// Texts used inside coroutines, where QStringLiteral cannot stand with this compiler.
constexpr char kSignupFailed[] = "가입에 실패했습니다.";
constexpr char kResendFailed[] = "인증 메일을 다시 보내지 못했습니다.";

QString termsText()
{
    return QStringLiteral(
        "본 약관은 Velmora AI 서비스 이용에 관한 조건을 규정합니다. 회원은 서비스를 적법하게 이용해야 하며, 유료 맴버쉽은 "
        "선택한 결제 주기마다 자동 결제됩니다. 해지하더라도 이미 결제한 제공기간이 끝날 때까지 이용할 수 있고 다음 결제일부터 "
        "자동 결제가 중지됩니다. 환불은 결제 후 7일 이내이고 AI 작업 또는 AI 노트 사용 이력이 없는 경우에만 가능합니다. "
        "회원이 관련 법령이나 약관을 위반하는 경우 회사는 사전 통지와 소명 기회를 거쳐 서비스 이용을 제한하거나 이용계약을 "
        "해지할 수 있으며, 해지된 회원은 회사의 승인 없이 다시 가입하거나 신규 가입 혜택을 다시 받을 수 없습니다.");
}

QString privacyText()
{
    return QStringLiteral(
        "회사는 회원가입, 서비스 제공, 결제·정산, 고객지원을 위해 이메일·결제내역·사용 이력 등 최소한의 개인정보를 "
        "수집·이용합니다. 수집한 정보는 관련 법령이 정한 기간 동안 보관 후 파기하며, 회원은 언제든 열람·정정·삭제를 요청할 "
        "수 있습니다.");
}

QString passwordRuleHint()
{
    return QStringLiteral("영문·숫자·특수문자 포함 8자 이상");
}

void setTextColor(QWidget *widget, theme::Color role)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, theme::color(role));
    widget->setPalette(palette);
}

QLabel *makeLine(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::text::FieldLine.font());
    label->setFixedHeight(ad::LineHeight);
    return label;
}

void setLine(QLabel *line, const QString &text, theme::Color role)
{
    line->setText(text);
    setTextColor(line, role);
}

// _FieldLabel: the small bold label above a field.
QLabel *makeFieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::text::FieldLabel.font());
    setTextColor(label, theme::text::FieldLabel.color);
    return label;
}

// The "보기" link of an agreement row; its click opens the text and leaves the row as it was.
class LinkButton : public QAbstractButton
{
public:
    LinkButton(const QString &label, QWidget *parent) : QAbstractButton(parent)
    {
        setText(label);
        setFont(theme::text::AgreementLink.font());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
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
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(tag() + label);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        m_linkSlot = row;
    }

    LinkButton *addLink()
    {
        auto *link = new LinkButton(QStringLiteral("보기"), this);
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
        const QRectF box(ad::TickStroke / 2.0, (height() - ad::TickBox) / 2.0 + ad::TickStroke / 2.0,
                         ad::TickBox - ad::TickStroke, ad::TickBox - ad::TickStroke);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(theme::Color::Primary));
            p.drawRoundedRect(box.adjusted(-ad::TickStroke / 2.0, -ad::TickStroke / 2.0, ad::TickStroke / 2.0,
                                           ad::TickStroke / 2.0),
                              ad::TickRadius, ad::TickRadius);
            AuthDialogFrame::paintIcon(p, AuthDialogFrame::Icon::Tick, box, theme::color(theme::Color::OnPrimary));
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
        x += fm.horizontalAdvance(tag());
        p.setPen(theme::color(theme::text::AgreementLabel.color));
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }

private:
    [[nodiscard]] QString tag() const { return m_required ? QStringLiteral("[필수] ") : QStringLiteral("[선택] "); }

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
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ad::BoxRadius, ad::BoxRadius);
    }
};

// A light grey rounded tile: the sent-mail icon, the note of the second step.
class MutedTile : public QWidget
{
public:
    explicit MutedTile(bool mailIcon, QWidget *parent) : QWidget(parent), m_mailIcon(mailIcon)
    {
        if (mailIcon)
            setFixedSize(ad::MailTile, ad::MailTile);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // MutedFill, radius BoxRadius; the mail tile centres a MailIcon envelope in Heading
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::MutedFill));
        p.drawRoundedRect(rect(), ad::BoxRadius, ad::BoxRadius);
        if (m_mailIcon) {
            QRectF icon(0, 0, ad::MailIcon, ad::MailIcon);
            icon.moveCenter(QRectF(rect()).center());
            AuthDialogFrame::paintIcon(p, AuthDialogFrame::Icon::Mail, icon, theme::color(theme::Color::Heading));
        }
    }

private:
    bool m_mailIcon;
};

// _showLegal: the title, the whole text in a scrollable area and one "확인".
class LegalTextCard : public QWidget
{
public:
    LegalTextCard(const QString &title, const QString &text)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(ad::LegalPadding, ad::LegalPadding, ad::LegalPadding, ad::LegalPadding);
        column->setSpacing(theme::space::L);
        auto *heading = new QLabel(title, this);
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(theme::text::LegalTitle.font());
        setTextColor(heading, theme::text::LegalTitle.color);
        column->addWidget(heading);

        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        m_text = new QLabel(text);
        m_text->setTextFormat(Qt::PlainText);
        m_text->setWordWrap(true);
        m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_text->setFont(theme::text::LegalBody.font());
        setTextColor(m_text, theme::text::LegalBody.color);
        scroll->setWidget(m_text);
        m_text->setAutoFillBackground(false);
        // As tall as the text, up to LegalTextHeight; a longer text scrolls.
        scroll->setFixedSize(ad::LegalWidth, std::min(ad::LegalTextHeight, m_text->heightForWidth(ad::LegalWidth)));
        column->addWidget(scroll);

        auto *ok = new DesktopPrimaryButton(QStringLiteral("확인"), [this]() { OverlayHost::finish(this, true); }, this);
        ok->setFixedHeight(ad::SignupButtonHeight);
        column->addWidget(ok);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        return {ad::LegalWidth + 2 * ad::LegalPadding, layout()->sizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // white card, radius Dialog
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        p.drawRoundedRect(rect(), theme::radius::Dialog, theme::radius::Dialog);
    }

private:
    QLabel *m_text = nullptr;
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
    : AuthDialogFrame(ad::SignupButtonHeight, parent)
{
    // Step 1: the form.
    m_formPage = new QWidget(this);
    auto *form = new QVBoxLayout(m_formPage);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(makeLogo(ad::SignupLogo), 0, Qt::AlignHCenter);
    form->addSpacing(theme::space::M);
    form->addWidget(makeStepTag(QStringLiteral("STEP 1 / 2"), m_formPage));
    form->addSpacing(ad::TitleGap);
    form->addWidget(makeTitle(QStringLiteral("계정 만들기"), m_formPage));
    form->addSpacing(ad::TitleGap);
    form->addWidget(
        makeDescription(QStringLiteral("벨모라 AI 계정을 만들어\n모바일·데스크톱에서 함께 사용하세요."), m_formPage));
    form->addSpacing(ad::SectionGap);

    form->addWidget(makeFieldLabel(QStringLiteral("이메일 주소"), m_formPage));
    form->addSpacing(ad::FieldLabelGap);
    m_emailField = new DesktopTextField(QStringLiteral("name@example.com"), false,
                                        DesktopTextField::KeyboardKind::Email, DesktopTextField::InputAction::None, {},
                                        m_formPage);
    addLeadingIcon(m_emailField, Icon::Mail);
    form->addWidget(m_emailField);
    form->addSpacing(ad::LineGap);
    m_emailLine = makeLine(m_formPage);
    form->addWidget(m_emailLine);
    form->addSpacing(ad::FieldGap);

    form->addWidget(makeFieldLabel(QStringLiteral("비밀번호"), m_formPage));
    form->addSpacing(ad::FieldLabelGap);
    m_passwordField = new DesktopTextField(QStringLiteral("비밀번호"), true, DesktopTextField::KeyboardKind::Text,
                                           DesktopTextField::InputAction::None, {}, m_formPage);
    addLeadingIcon(m_passwordField, Icon::Lock);
    form->addWidget(m_passwordField);
    form->addSpacing(ad::LineGap);
    m_passwordLine = makeLine(m_formPage);
    form->addWidget(m_passwordLine);
    form->addSpacing(ad::FieldGap);

    form->addWidget(makeFieldLabel(QStringLiteral("비밀번호 확인"), m_formPage));
    form->addSpacing(ad::FieldLabelGap);
    m_confirmField = new DesktopTextField(QStringLiteral("비밀번호 재입력"), true, DesktopTextField::KeyboardKind::Text,
                                          DesktopTextField::InputAction::Done, [this](const QString &) { submit(); },
                                          m_formPage);
    addLeadingIcon(m_confirmField, Icon::Lock);
    form->addWidget(m_confirmField);
    form->addSpacing(ad::SectionGap);

    auto *agreements = new AgreementBox(m_formPage);
    const QString labels[3] = {QStringLiteral("이용약관 동의"), QStringLiteral("개인정보처리방침 동의"),
                               QStringLiteral("마케팅 정보 수신 동의")};
    for (int i = 0; i < 3; ++i) {
        auto *row = new AgreementRow(labels[i], i < 2, agreements);
        connect(row, &QAbstractButton::toggled, this, &DesktopSignupDialog::refresh);
        agreements->layout()->addWidget(row);
        m_rows[i] = row;
    }
    m_links[0] = static_cast<AgreementRow *>(m_rows[0])->addLink();
    connect(m_links[0], &QAbstractButton::clicked, this,
            [this]() { showLegal(QStringLiteral("이용약관"), termsText()); });
    m_links[1] = static_cast<AgreementRow *>(m_rows[1])->addLink();
    connect(m_links[1], &QAbstractButton::clicked, this,
            [this]() { showLegal(QStringLiteral("개인정보처리방침"), privacyText()); });
    form->addWidget(agreements);
    contentLayout()->addWidget(m_formPage);

    // Step 2: the e-mail was sent.
    m_sentPage = new QWidget(this);
    auto *sent = new QVBoxLayout(m_sentPage);
    sent->setContentsMargins(0, 0, 0, 0);
    sent->setSpacing(0);
    sent->addWidget(new MutedTile(true, m_sentPage), 0, Qt::AlignHCenter);
    sent->addSpacing(theme::space::L);
    sent->addWidget(makeStepTag(QStringLiteral("STEP 2 / 2"), m_sentPage));
    sent->addSpacing(ad::TitleGap);
    sent->addWidget(makeTitle(QStringLiteral("인증 메일을 확인해주세요"), m_sentPage));
    sent->addSpacing(ad::TitleGap);
    m_sentDesc = makeDescription(QString(), m_sentPage);
    sent->addWidget(m_sentDesc);
    sent->addSpacing(ad::SectionGap);
    auto *note = new MutedTile(false, m_sentPage);
    auto *noteColumn = new QVBoxLayout(note);
    noteColumn->setContentsMargins(ad::NotePadding, ad::NotePadding, ad::NotePadding, ad::NotePadding);
    auto *noteText = new QLabel(QStringLiteral("메일이 안 보이면 스팸함을 확인하거나 아래에서 다시 받아주세요. 인증을 "
                                               "완료하면 환영 메일이 발송되고 로그인할 수 있어요."),
                                note);
    noteText->setTextFormat(Qt::PlainText);
    noteText->setWordWrap(true);
    noteText->setFont(theme::text::DialogNote.font());
    setTextColor(noteText, theme::text::DialogNote.color);
    noteColumn->addWidget(noteText);
    sent->addWidget(note);
    m_sentPage->hide();
    contentLayout()->addWidget(m_sentPage);

    m_resend = makeTextButton(QString(), this);
    connect(m_resend, &QPushButton::clicked, this, [this]() { (void)resend(); });
    footerLayout()->addSpacing(theme::space::S);
    footerLayout()->addWidget(m_resend, 0, Qt::AlignHCenter);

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

QAbstractButton *DesktopSignupDialog::agreementRow(Agreement which) const
{
    return m_rows[int(which)];
}

QAbstractButton *DesktopSignupDialog::agreementLink(Agreement which) const
{
    return m_links[int(which)];
}

QString DesktopSignupDialog::email() const
{
    return m_emailField->text().trimmed();
}

bool DesktopSignupDialog::canSubmit() const
{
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
    m_formPage->setVisible(m_step == 1);
    m_sentPage->setVisible(m_step == 2);
    m_resend->setVisible(m_step == 2);

    if (m_checkingEmail)
        setLine(m_emailLine, QStringLiteral("이메일 확인 중..."), theme::Color::Hint);
    else if (m_emailStatus == EmailStatus::Available)
        setLine(m_emailLine, QStringLiteral("✓ 사용 가능한 이메일입니다."), theme::Color::Success);
    else if (m_emailStatus == EmailStatus::Taken)
        setLine(m_emailLine, QStringLiteral("이미 가입된 이메일입니다."), theme::Color::FieldError);
    else
        setLine(m_emailLine, QString(), theme::Color::Hint);

    const QString password = m_passwordField->text();
    if (password.isEmpty())
        setLine(m_passwordLine, passwordRuleHint(), theme::Color::Hint);
    else if (isValidPassword(password))
        setLine(m_passwordLine, QStringLiteral("✓ 사용 가능한 비밀번호입니다."), theme::Color::Success);
    else
        setLine(m_passwordLine, passwordRuleHint(), theme::Color::FieldError);

    if (m_step == 1) {
        setPrimary(QStringLiteral("가입하기"), canSubmit() ? DesktopButtonBase::Action([this]() { submit(); }) : nullptr,
                   m_loading);
    } else {
        setPrimary(QStringLiteral("로그인 화면으로"), [this]() { closeWith(email()); }, false);
        m_sentDesc->setText(email() + QStringLiteral(" 으로 인증 메일을 보냈어요.\n메일의 \"이메일 인증하기\" 버튼을 "
                                                     "누르면 가입이 완료됩니다."));
    }
    m_resend->setText(m_resending ? QStringLiteral("다시 보내는 중...") : QStringLiteral("인증 메일 다시 보내기"));
    m_resend->setEnabled(!m_resending);
}

// --- Registration check -----------------------------------------------------------------------------------

void DesktopSignupDialog::onEmailChanged(const QString &text)
{
    m_emailDebounce.reset();
    // A check already sent is not called back; its answer is judged when it arrives.
    m_emailStatus = EmailStatus::Unknown;
    setError(std::nullopt);
    const QString address = text.trimmed();
    if (isAsciiEmailWithLetterTld(address)) {
        m_emailDebounce = Clock::instance().startTimer(kCheckDelay, false, this, [this, address]() { checkEmail(address); });
    }
    refresh();
}

void DesktopSignupDialog::checkEmail(QString address)
{
    if (!isOpen())
        return;
    m_checkingEmail = true;
    refresh();
    (void)runEmailCheck(std::move(address));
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
    m_checkingEmail = false;
    // The answer is about the address it was asked for; once the field holds another, it says nothing.
    if (address == email())
        m_emailStatus = registered ? EmailStatus::Taken : EmailStatus::Available;
    refresh();
}

// --- Sign-up and resend -----------------------------------------------------------------------------------

void DesktopSignupDialog::submit()
{
    if (!canSubmit() || m_step != 1)
        return;
    const QString address = email();
    const QString password = m_passwordField->text();
    std::optional<QString> refusal;
    if (!isAsciiEmailWithLetterTld(address))
        refusal = QStringLiteral("올바른 이메일 주소를 입력해주세요.");
    else if (m_emailStatus == EmailStatus::Taken)
        refusal = QStringLiteral("이미 가입된 이메일입니다.");
    else if (!isValidPassword(password))
        refusal = QStringLiteral("비밀번호는 영문, 숫자, 특수문자를 포함해 8자 이상이어야 합니다.");
    else if (password != m_confirmField->text())
        refusal = QStringLiteral("비밀번호가 일치하지 않습니다.");
    if (refusal) {
        setError(refusal);
        refresh();
        return;
    }
    m_loading = true;
    setError(std::nullopt);
    refresh();
    (void)signUp(address, password, m_rows[int(Agreement::Marketing)]->isChecked());
}

QCoro::Task<> DesktopSignupDialog::signUp(QString address, QString password, bool marketing)
{
    QPointer self = this;
    const PasswordResetResult result = co_await DesktopAuthService::signUpWithEmail(address, marketing, password);
    if (!self || !isOpen())
        co_return;
    m_loading = false;
    if (result.success) {
        // The second step names, resends to and hands back the address the account was made for.
        m_emailField->lineEdit()->blockSignals(true);
        m_emailField->setText(address);
        m_emailField->lineEdit()->blockSignals(false);
        m_emailDebounce.reset();
        m_step = 2;
        setError(std::nullopt);
    } else {
        setError(result.message.value_or(u(kSignupFailed)));
    }
    refresh();
}

QCoro::Task<> DesktopSignupDialog::resend()
{
    if (m_resending || m_step != 2)
        co_return;
    QPointer self = this;
    m_resending = true;
    setError(std::nullopt);
    refresh();
    const PasswordResetResult result = co_await DesktopAuthService::resendSignupConfirmation(email());
    if (!self || !isOpen())
        co_return;
    m_resending = false;
    if (!result.success)
        setError(result.message.value_or(u(kResendFailed)));
    refresh();
}

void DesktopSignupDialog::showLegal(const QString &title, const QString &text)
{
    if (OverlayHost *host = OverlayHost::of(this))
        (void)host->show(new LegalTextCard(title, text), this, OverlayHost::Options{});
}

// --- Opening ----------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> showDesktopSignupDialog(QWidget *opener, QString initialEmail)
{
    OverlayHost *host = OverlayHost::of(opener);
    if (!host)
        co_return std::nullopt;
    const QVariant answer = co_await host->show(new DesktopSignupDialog(initialEmail), opener, OverlayHost::Options{});
    if (answer.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return answer.toString();
}
