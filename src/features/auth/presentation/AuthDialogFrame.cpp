/*
 * Builds and paints the white card around a sign-in dialog: a fixed header above a scrolling body
 * that holds the content, the error row, the primary button and the footer, in that order. Event
 * filters watch the body and the primary button, to have the card sized again and to keep the
 * progress ring centred. closeWith() only hands the result to the overlay; hideEvent() notices the
 * closing, whatever caused it, and calls dialogClosed() once.
 */
#include "features/auth/presentation/AuthDialogFrame.h"

#include "engine/Engine.h"
#include "theme/DialogStyles.h"
#include "widgets/BrandMark.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/OverlayHost.h"
#include "widgets/ProgressRing.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

namespace ad = theme::authDialog;

// HexArgb writes #AARRGGBB, which style sheets understand, so a translucent colour keeps its
// alpha.
QString colorName(theme::Color role)
{
    return theme::color(role).name(QColor::HexArgb);
}

void setTextColor(QWidget *widget, theme::Color role)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, theme::color(role));
    widget->setPalette(palette);
}

QLabel *makeLabel(const QString &text, const theme::TextStyle &style, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A message holding "<" or "&" is shown as written, not read as rich text.
    label->setTextFormat(Qt::PlainText);
    // Wrapping makes the label's height depend on its width, which is why the card is measured
    // through heightForWidth().
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setFont(style.font());
    setTextColor(label, style.color);
    return label;
}

// The back arrow and the close button of the header row.
class HeaderButton : public QAbstractButton
{
public:
    HeaderButton(AuthDialogFrame::Icon icon, const QString &tooltip, QWidget *parent)
        : QAbstractButton(parent), m_icon(icon)
    {
        setFixedSize(ad::HeaderButton, ad::HeaderButton);
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        setCursor(Qt::PointingHandCursor);
        // Has Qt repaint the button when the mouse enters or leaves; paintEvent() relies on that
        // for its circle.
        setAttribute(Qt::WA_Hover);
        // Tab reaches the button, but a click does not take the focus from the field being edited.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // MutedFill circle under the mouse; HeaderIcon icon centred, Heading (DisabledLabel without an action)
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The circle also marks keyboard focus; a disabled button gets none.
        if (isEnabled() && (underMouse() || hasFocus())) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(theme::Color::MutedFill));
            p.drawEllipse(rect());
        }
        QRectF box(0, 0, ad::HeaderIcon, ad::HeaderIcon);
        box.moveCenter(QRectF(rect()).center());
        AuthDialogFrame::paintIcon(p, m_icon, box,
                                   theme::color(isEnabled() ? theme::Color::Heading : theme::Color::DisabledLabel));
    }

private:
    AuthDialogFrame::Icon m_icon;
};

// The icon at the start of a field; it stands inside the editor's left text margin.
class LeadingIcon : public QWidget
{
public:
    // The editor is the parent, so it deletes the icon with itself, and place() measures against
    // it.
    LeadingIcon(AuthDialogFrame::Icon icon, QWidget *editor) : QWidget(editor), m_icon(icon)
    {
        setFixedSize(ad::FieldIcon, ad::FieldIcon);
        // A click on the icon goes to the editor below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        editor->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            place();
        // The resize is only observed; the editor still has to handle it.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        // FieldIcon line icon in the hint grey
        QPainter p(this);
        AuthDialogFrame::paintIcon(p, m_icon, rect(), theme::color(theme::Color::Hint));
    }

private:
    // At the left edge, centred in height: a 20 high icon in a 48 high editor gets y = 14.
    void place() { move(0, (parentWidget()->height() - height()) / 2); }

    AuthDialogFrame::Icon m_icon;
};

class ErrorIcon : public QWidget
{
public:
    explicit ErrorIcon(QWidget *parent) : QWidget(parent) { setFixedSize(ad::ErrorIcon, ad::ErrorIcon); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // ErrorIcon circled "!" in the error red
        QPainter p(this);
        AuthDialogFrame::paintIcon(p, AuthDialogFrame::Icon::Error, rect(), theme::color(theme::Color::FieldError));
    }
};

// Keeps its square in the layout even without an image, so a logo set later moves nothing.
class LogoView : public QWidget
{
public:
    LogoView(int size, QWidget *parent) : QWidget(parent) { setFixedSize(size, size); }
    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // the logo contain-fitted into the square
        if (m_image.isNull())
            return;
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QSizeF fitted = QSizeF(m_image.size());
        // A 200 by 100 image in a 64 square becomes 64 by 32 and is then centred, 16 below the
        // top.
        fitted.scale(QSizeF(size()), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(QRectF(rect()).center());
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

AuthDialogFrame::AuthDialogFrame(int primaryButtonHeight, QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, ad::PaddingTop, 0, 0);
    outer->setSpacing(0);

    // The header stays put while the body scrolls, so the close button is always within reach.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(ad::PaddingH / 2, 0, ad::PaddingH / 2, 0);
    m_back = new HeaderButton(Icon::Back, QStringLiteral("뒤로"), this);
    QSizePolicy keepSpace = m_back->sizePolicy();
    // The arrow's space stays reserved while it is hidden, so showing it shifts nothing in the
    // row.
    keepSpace.setRetainSizeWhenHidden(true);
    m_back->setSizePolicy(keepSpace);
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, &AuthDialogFrame::backPressed);
    m_close = new HeaderButton(Icon::Close, QStringLiteral("닫기"), this);
    // An invalid QVariant as the result marks a dialog closed without an answer.
    connect(m_close, &QAbstractButton::clicked, this, [this]() { closeWith(QVariant()); });
    header->addWidget(m_back);
    header->addStretch(1);
    header->addWidget(m_close);
    outer->addLayout(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so long texts wrap; sideways scrolling has no bar
    // here.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // A click in the body keeps the focus in the field that has it (the wheel and the bar still scroll).
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Created without a parent, because setWidget() below hands it to the scroll area.
    m_body = new QWidget;
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(ad::PaddingH, 0, ad::PaddingH, ad::PaddingBottom);
    body->setSpacing(0);
    // This layout and m_footer start empty; whatever is added to them stays above the error row
    // and below the primary button.
    m_content = new QVBoxLayout;
    m_content->setSpacing(0);
    body->addLayout(m_content);

    m_errorBox = new QWidget(m_body);
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(0, theme::space::M, 0, 0);
    errorRow->setSpacing(ad::ErrorGap);
    errorRow->addWidget(new ErrorIcon(m_errorBox), 0, Qt::AlignTop);
    m_errorText = makeLabel(QString(), theme::text::DialogError, Qt::AlignLeft | Qt::AlignVCenter, m_errorBox);
    errorRow->addWidget(m_errorText, 1);
    // A hidden box takes no room, so its top margin goes with it.
    m_errorBox->hide();
    body->addWidget(m_errorBox);

    body->addSpacing(ad::SectionGap);
    m_primary = new DesktopPrimaryButton(QString(), {}, m_body);
    m_primary->setFixedHeight(primaryButtonHeight);
    // The ring is in no layout, so eventFilter() has to centre it whenever the button is resized.
    m_primary->installEventFilter(this);
    m_ring = new ProgressRing(ad::ButtonRing, theme::Color::Primary, m_primary);
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->hide();
    body->addWidget(m_primary);
    m_footer = new QVBoxLayout;
    m_footer->setSpacing(0);
    body->addLayout(m_footer);
    // Takes up spare height when the viewport is taller than the content, which keeps the rows at
    // the top.
    body->addStretch(1);

    // Has to come before setAutoFillBackground(false), since setWidget() turns the filling on.
    m_scroll->setWidget(m_body);
    // The scroll area fills the widget it shows; the card's own white shows through instead.
    m_body->setAutoFillBackground(false);
    m_body->installEventFilter(this);
    outer->addWidget(m_scroll, 1);
}

AuthDialogFrame::~AuthDialogFrame() = default;

QAbstractButton *AuthDialogFrame::closeButton() const
{
    return m_close;
}

QAbstractButton *AuthDialogFrame::backButton() const
{
    return m_back;
}

bool AuthDialogFrame::isPrimaryBusy() const
{
    // isHidden() instead of isVisible(): the answer is also right while the dialog itself is not
    // on screen.
    return !m_ring->isHidden();
}

// m_logo remembers only the logo made last, so that is the one a later setLogo() changes.
QWidget *AuthDialogFrame::makeLogo(int size)
{
    auto *logo = new LogoView(size, this);
    // With an engine running, its asset replaces an image set earlier; without one, that earlier
    // image is used.
    if (const engine::Engine *running = engine::Engine::current())
        m_logoImage = QImage(running->assetPath(BrandMark::logoAssetName()));
    logo->setImage(m_logoImage);
    m_logo = logo;
    return logo;
}

void AuthDialogFrame::setLogo(const QImage &logo)
{
    m_logoImage = logo;
    // The cast holds because makeLogo() stores a LogoView in m_logo.
    if (m_logo)
        static_cast<LogoView *>(m_logo)->setImage(logo);
}

// Only nullopt hides the row; an empty message still shows it, with the icon alone.
void AuthDialogFrame::setError(const std::optional<QString> &message)
{
    m_error = message;
    m_errorText->setText(message.value_or(QString()));
    m_errorBox->setVisible(message.has_value());
}

// While busy the button has no label and no action, and the ring stands in its place; the
// accessible name still tells what the button is. Neither label nor action is kept for later, so
// the caller passes both again when the work ends.
void AuthDialogFrame::setPrimary(const QString &label, DesktopButtonBase::Action action, bool busy)
{
    m_primary->setLabel(busy ? QString() : label);
    m_primary->setAccessibleName(label);
    m_primary->setAction(busy ? DesktopButtonBase::Action() : std::move(action));
    m_ring->setVisible(busy);
}

// An arrow that is shown but not enabled keeps its place and turns grey.
void AuthDialogFrame::setBackShown(bool shown, bool enabled)
{
    m_back->setVisible(shown);
    m_back->setEnabled(enabled);
}

// Leaves m_closed alone: hideEvent() sets it, so this way of closing is reported like the barrier
// or Escape.
void AuthDialogFrame::closeWith(const QVariant &result)
{
    OverlayHost::finish(this, result);
}

QLabel *AuthDialogFrame::makeTitle(const QString &text, QWidget *parent)
{
    return makeLabel(text, theme::text::TitleMedium, Qt::AlignHCenter, parent);
}

QLabel *AuthDialogFrame::makeDescription(const QString &text, QWidget *parent)
{
    return makeLabel(text, theme::text::DialogDesc, Qt::AlignHCenter, parent);
}

QLabel *AuthDialogFrame::makeStepTag(const QString &text, QWidget *parent)
{
    return makeLabel(text, theme::text::StepTag, Qt::AlignHCenter, parent);
}

QPushButton *AuthDialogFrame::makeTextButton(const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    // A click leaves the focus where the user was typing (the code boxes); Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFont(theme::text::DialogTextButton.font());
    // Each arg() fills the lowest markers left, so the order counts: text colour, the two
    // paddings, then the hover and disabled colours together.
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;padding:%2px %3px;}"
                                         "QPushButton:hover{color:%4;}QPushButton:disabled{color:%5;}")
                              .arg(colorName(theme::text::DialogTextButton.color))
                              .arg(theme::dialog::ButtonPaddingV)
                              .arg(theme::dialog::TextButtonPaddingH)
                              .arg(colorName(theme::Color::Heading), colorName(theme::Color::DisabledLabel)));
    return button;
}

void AuthDialogFrame::addLeadingIcon(DesktopTextField *field, Icon icon)
{
    QLineEdit *editor = field->lineEdit();
    // Text starts after the icon and its gap: a 20 wide icon with a gap of 8 puts it at 28.
    editor->setTextMargins(ad::FieldIcon + ad::FieldIconGap, 0, 0, 0);
    // No pointer is kept, since the editor owns the icon.
    new LeadingIcon(icon, editor);
}

QSize AuthDialogFrame::sizeHint() const
{
    // The height belongs to the widest card; a narrower one may need more, as its texts wrap into
    // more lines.
    return {ad::MaxWidth, heightForWidth(ad::MaxWidth)};
}

int AuthDialogFrame::heightForWidth(int width) const
{
    // Measures the body itself, not the scroll area, so the card asks for enough height to show
    // everything and scrolls only when it gets less. The bottom padding is already in the body's
    // margins.
    const int body = m_body->hasHeightForWidth() ? m_body->heightForWidth(width) : m_body->sizeHint().height();
    return ad::PaddingTop + ad::HeaderButton + body;
}

bool AuthDialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        // The body's content changed: the overlay sizes and centres the card again.
        updateGeometry();
    } else if (watched == m_primary && event->type() == QEvent::Resize) {
        // A 20 wide ring in a 320 by 48 button goes to x = 150, y = 14.
        m_ring->move((m_primary->width() - m_ring->width()) / 2, (m_primary->height() - m_ring->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

void AuthDialogFrame::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The overlay hides a dialog's layer when the dialog closes, whichever way it closed (its own buttons, the
    // barrier, Escape, its owner going). A window that is only minimised or covered hides nothing explicitly.
    const QWidget *layer = parentWidget();
    // isHidden() is true only for a widget hidden explicitly, so hiding some farther ancestor does
    // not count as closing. Spontaneous events come from the window system, as when minimising.
    // m_closed is set before the call, so a second hide, even one caused by dialogClosed(),
    // reports nothing.
    if (!m_closed && !event->spontaneous() && (isHidden() || (layer && layer->isHidden()))) {
        m_closed = true;
        dialogClosed();
    }
}

void AuthDialogFrame::paintEvent(QPaintEvent *)
{
    // white card, radius Dialog, filling the widget
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(rect(), theme::radius::Dialog, theme::radius::Dialog);
}

// Shapes are given on a 24 by 24 grid and scaled to box, pen included: width 2 becomes 1.5 in a
// box of 18. The painter's state is saved and restored, so the caller's pen, brush and transform
// survive.
void AuthDialogFrame::paintIcon(QPainter &p, Icon icon, const QRectF &box, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case Icon::Mail: {
        p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2.5, 2.5);
        QPainterPath flap;
        flap.moveTo(3.5, 6.5);
        flap.lineTo(12, 13);
        flap.lineTo(20.5, 6.5);
        p.drawPath(flap);
        break;
    }
    case Icon::Lock: {
        p.drawRoundedRect(QRectF(4.5, 10.5, 15, 10.5), 2.5, 2.5);
        QPainterPath shackle;
        shackle.moveTo(8, 10.5);
        shackle.lineTo(8, 7.5);
        // Starts at the left end, (8, 7.5), and the negative sweep runs clockwise over the top to
        // (16, 7.5).
        shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        shackle.lineTo(16, 10.5);
        p.drawPath(shackle);
        // The keyhole is a filled dot without an outline; it is drawn last because this pen and
        // brush stay set until restore().
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 15.5), 1.5, 1.5);
        break;
    }
    case Icon::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Icon::Back: {
        p.drawLine(QPointF(19, 12), QPointF(5, 12));
        QPainterPath head;
        head.moveTo(11, 6);
        head.lineTo(5, 12);
        head.lineTo(11, 18);
        p.drawPath(head);
        break;
    }
    case Icon::Error:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 16.8), 1.3, 1.3);
        break;
    case Icon::Tick: {
        pen.setWidthF(2.6);
        // The painter holds its own copy of the pen, so the new width counts only once it is set
        // again.
        p.setPen(pen);
        QPainterPath tick;
        tick.moveTo(6, 12.5);
        tick.lineTo(10.2, 16.6);
        tick.lineTo(18.2, 7.8);
        p.drawPath(tick);
        break;
    }
    }
    p.restore();
}
