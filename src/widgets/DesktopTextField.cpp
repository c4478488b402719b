#include "widgets/DesktopTextField.h"

#include "theme/WidgetStyle.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/RevealBox.h"
#include "widgets/ThemedLabel.h"
#include "widgets/WidgetTexts.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>

namespace {

const theme::TextFieldStyle &st()
{
    return theme::style::TextField;
}

// Jamo, compatibility Jamo, extended Jamo A and B, and the composed syllables. A lone Jamo counts: a Korean input
// method shows one before it has composed a syllable.
const QRegularExpression &hangulPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}\\x{A960}-\\x{A97F}\\x{AC00}-\\x{D7A3}\\x{D7B0}-\\x{D7FF}]"));
    return pattern;
}

// Hidden passwords show "•" whatever the platform style would pick.
class BulletStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The eye of a password field; checked while the password is shown in clear.
class EyeButton : public QAbstractButton
{
public:
    explicit EyeButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setFixedSize(st().toggleHitSize, st().toggleHitSize);
        // A click leaves the focus in the field, so the user peeks and types on; Tab reaches it, and Space shows
        // or hides the password.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // toggleIconSize eye centred in the toggleHitSize square; crossed while checked (shown), or while not
        QPainter p(this);
        QRectF icon(0, 0, st().toggleIconSize, st().toggleIconSize);
        icon.moveCenter(QRectF(rect()).center());
        Icons::paint(p, isCrossed() ? Icons::Icon::EyeCrossed : Icons::Icon::Eye, icon, theme::color(st().toggleIcon));
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), height() / 2.0);
    }

public:
    [[nodiscard]] bool isCrossed() const { return isChecked() != crossedWhileHidden; }
    bool crossedWhileHidden = false;
};

class KeyboardIcon : public QWidget
{
public:
    explicit KeyboardIcon(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(st().warningIconSize, st().warningIconSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // warningIconSize keyboard outline with two rows of keys and a space bar, in the warning red
        QPainter p(this);
        Icons::paint(p, Icons::Icon::Keyboard, rect(), theme::color(st().warningText.color));
    }
};

} // namespace

DesktopTextField::DesktopTextField(const QString &hint, bool password, KeyboardKind keyboard, InputAction inputAction,
                                   SubmitAction submit, QWidget *parent)
    : QWidget(parent), m_password(password), m_keyboard(keyboard), m_inputAction(inputAction),
      m_submit(std::move(submit))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_box = new QWidget(this);
    m_box->setFixedHeight(st().height);
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(st().paddingH, 0, m_password ? st().toggleMarginRight : st().paddingH, 0);
    row->setSpacing(theme::space::Xs);

    m_edit = new QLineEdit(m_box);
    m_edit->setFrame(false);
    m_edit->setFont(st().text.font());
    m_edit->setPlaceholderText(hint);
    // Named by the hint, which is all the design shows of it (a label above, where there is one, renames it):
    // the hint goes once text is typed, the name stays.
    m_edit->setAccessibleName(hint);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, theme::color(st().fill));
    palette.setColor(QPalette::Text, theme::color(st().text.color));
    palette.setColor(QPalette::PlaceholderText, theme::color(st().hintText));
    m_edit->setPalette(palette);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::returnPressed, this, &DesktopTextField::submit);

    if (m_password) {
        auto *bullets = new BulletStyle;
        bullets->setParent(m_edit);
        m_edit->setStyle(bullets);
        m_edit->setEchoMode(QLineEdit::Password);

        m_toggle = new EyeButton(m_box);
        m_toggle->setToolTip(widget_texts::showPassword());
        m_toggle->setAccessibleName(widget_texts::showPassword());
        row->addWidget(m_toggle);
        connect(m_toggle, &QAbstractButton::toggled, this, &DesktopTextField::toggleShown);
        connect(m_edit, &QLineEdit::textChanged, this, &DesktopTextField::applyEchoFont);
        // textEdited fires for the user's changes only, so text set by code leaves the warning as it was.
        connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) { updateHangul(text + m_preedit); });

        auto *warning = new QWidget;
        auto *line = new QHBoxLayout(warning);
        line->setContentsMargins(st().warningIndent, st().warningTop, 0, 0);
        line->setSpacing(st().warningGap);
        line->addWidget(new KeyboardIcon(warning), 0, Qt::AlignTop);
        auto *label = new ThemedLabel(widget_texts::hangulWarning(), st().warningText, warning);
        label->setWordWrap(true);
        line->addWidget(label, 1);
        // It grows in rather than pushing the button below down in one jump while the user types.
        m_warning = new RevealBox(warning, this);
    }
    applyInputHints();

    column->addWidget(m_box);
    if (m_warning)
        column->addWidget(m_warning);
}

DesktopTextField::~DesktopTextField() = default;

QString DesktopTextField::text() const
{
    return m_edit->text();
}

void DesktopTextField::setText(const QString &text)
{
    m_edit->setText(text);
}

void DesktopTextField::setSubmitAction(SubmitAction submit)
{
    m_submit = std::move(submit);
}

void DesktopTextField::setEyeCrossedWhileHidden(bool crossedWhileHidden)
{
    if (auto *eye = static_cast<EyeButton *>(m_toggle)) {
        eye->crossedWhileHidden = crossedWhileHidden;
        eye->update();
    }
}

bool DesktopTextField::isEyeCrossed() const
{
    return m_toggle && static_cast<const EyeButton *>(m_toggle)->isCrossed();
}

QAbstractButton *DesktopTextField::visibilityToggle() const
{
    return m_toggle;
}

void DesktopTextField::applyInputHints()
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (m_password) {
        // A Latin keyboard without suggestions; echo mode changes reset these, so they are set after it.
        hints = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin;
        if (!m_shown)
            hints |= Qt::ImhHiddenText;
    } else if (m_keyboard == KeyboardKind::Email) {
        hints = Qt::ImhEmailCharactersOnly;
    }
    m_edit->setInputMethodHints(hints);
}

void DesktopTextField::toggleShown()
{
    m_shown = m_toggle->isChecked();
    m_edit->setEchoMode(m_shown ? QLineEdit::Normal : QLineEdit::Password);
    applyInputHints();
    m_toggle->setToolTip(m_shown ? widget_texts::hidePassword() : widget_texts::showPassword());
    m_toggle->setAccessibleName(m_toggle->toolTip());
    applyEchoFont();
}

void DesktopTextField::applyEchoFont()
{
    // The hint keeps the text's size: only bullets standing in for typed text are drawn larger.
    QFont font = st().text.font();
    if (m_password && !m_shown && !m_edit->text().isEmpty())
        font.setPixelSize(theme::textField::BulletPixelSize);
    if (m_edit->font() != font)
        m_edit->setFont(font);
}

void DesktopTextField::submit()
{
    QPointer self = this;
    // A copy: the action may replace itself, or tear the form down.
    if (const SubmitAction action = m_submit)
        action(m_edit->text());
    if (self && m_inputAction == InputAction::Next)
        focusFollowingField();
}

void DesktopTextField::focusFollowingField()
{
    // The next control Tab would reach, found in the focus chain itself: focusNextChild() does not find it when
    // the form stands on a design canvas (its fields live in an embedded page).
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() ||
            !w->isEnabled())
            continue;
        if (w->window() != window())
            break;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void DesktopTextField::updateHangul(const QString &typed)
{
    const bool found = hangulPattern().match(typed).hasMatch();
    if (found == m_hangul)
        return;
    m_hangul = found;
    m_warning->setRevealed(found);
    update();
}

bool DesktopTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        break;
    case QEvent::InputMethod:
        if (m_password) {
            // Composition never reaches textEdited until it is committed, so the editor takes the event first and
            // the warning then judges the text with what is still being composed.
            m_preedit = static_cast<QInputMethodEvent *>(event)->preeditString();
            static_cast<QObject *>(m_edit)->event(event);
            updateHangul(m_edit->text() + m_preedit);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopTextField::mousePressEvent(QMouseEvent *event)
{
    // A click in the padding around the text still means "type here".
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void DesktopTextField::paintEvent(QPaintEvent *)
{
    // ╭ radius ──────────────────────────────── fill ╮  height; borderWidth Stroke, or focusBorderWidth near-black
    // │ paddingH  text / hint          [eye] margin  │  when focused (red while a password field warns)
    // ╰───────────────────────────────────────────────╯
    //   warningIndent [keyboard] warningGap warning text…   only while warning, warningTop below the box
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    const int width = focused ? st().focusBorderWidth : st().borderWidth;
    const QColor border = !focused ? theme::color(st().border)
                          : (m_password && m_hangul) ? theme::color(st().warningBorder)
                                                     : theme::color(st().focusBorder);
    const QRectF box = QRectF(m_box->geometry()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0);
    p.setPen(QPen(border, width));
    p.setBrush(theme::color(st().fill));
    p.drawRoundedRect(box, st().radius, st().radius);
}
