#include "widgets/FormDialogFrame.h"

#include "engine/Engine.h"
#include "theme/WidgetStyle.h"
#include "widgets/BrandMark.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DesktopButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/FocusRing.h"
#include "widgets/OverlayHost.h"
#include "widgets/ProgressRing.h"
#include "widgets/RevealBox.h"
#include "widgets/ThemedLabel.h"
#include "widgets/WidgetTexts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

namespace ad = theme::formDialog;

QLabel *makeLabel(const QString &text, const theme::TextStyle &style, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new ThemedLabel(text, style, parent);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

// The back arrow and the close button of the header row.
class HeaderButton : public QAbstractButton
{
public:
    HeaderButton(Icons::Icon icon, const QString &tooltip, QWidget *parent)
        : QAbstractButton(parent), m_icon(icon)
    {
        setFixedSize(ad::HeaderButton, ad::HeaderButton);
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // MutedFill circle under the mouse; HeaderIcon icon centred, Heading (DisabledLabel without an action)
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && (underMouse() || focus_ring::shows(this))) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(theme::Color::MutedFill));
            p.drawEllipse(rect());
        }
        QRectF box(0, 0, ad::HeaderIcon, ad::HeaderIcon);
        box.moveCenter(QRectF(rect()).center());
        Icons::paint(p, m_icon, box, theme::color(isEnabled() ? theme::Color::Heading : theme::Color::DisabledLabel));
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), ad::HeaderButton / 2.0);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!focus_ring::pressOnEnter(this, event))
            QAbstractButton::keyPressEvent(event);
    }

private:
    Icons::Icon m_icon;
};

// The icon at the start of a field; it stands inside the editor's left text margin.
class LeadingIcon : public QWidget
{
public:
    LeadingIcon(Icons::Icon icon, QWidget *editor) : QWidget(editor), m_icon(icon)
    {
        setFixedSize(ad::FieldIcon, ad::FieldIcon);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        editor->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            place();
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        // FieldIcon line icon in the hint grey
        QPainter p(this);
        Icons::paint(p, m_icon, rect(), theme::color(theme::Color::Hint));
    }

private:
    void place() { move(0, (parentWidget()->height() - height()) / 2); }

    Icons::Icon m_icon;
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
        Icons::paint(p, Icons::Icon::Warning, rect(), theme::color(theme::Color::FieldError));
    }
};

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
        fitted.scale(QSizeF(size()), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(QRectF(rect()).center());
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

FormDialogFrame::FormDialogFrame(int primaryButtonHeight, QWidget *parent)
    : OverlayCard(theme::style::DialogCard, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, ad::PaddingTop, 0, 0);
    outer->setSpacing(0);

    // The header stays put while the body scrolls, so the close button is always within reach.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(ad::PaddingH / 2, 0, ad::PaddingH / 2, 0);
    m_back = new HeaderButton(Icons::Icon::Back, widget_texts::back(), this);
    QSizePolicy keepSpace = m_back->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    m_back->setSizePolicy(keepSpace);
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, &FormDialogFrame::backPressed);
    m_close = new HeaderButton(Icons::Icon::Close, widget_texts::close(), this);
    connect(m_close, &QAbstractButton::clicked, this, [this]() { OverlayHost::dismiss(this); });
    header->addWidget(m_back);
    header->addStretch(1);
    header->addWidget(m_close);
    outer->addLayout(header);

    m_scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, this);
    // A click in the body keeps the focus in the field that has it (the wheel and the bar still scroll).
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_body = new QWidget;
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(ad::PaddingH, 0, ad::PaddingH, ad::PaddingBottom);
    body->setSpacing(0);
    m_content = new QVBoxLayout;
    m_content->setSpacing(0);
    body->addLayout(m_content);

    auto *errorBox = new QWidget;
    auto *errorRow = new QHBoxLayout(errorBox);
    errorRow->setContentsMargins(0, theme::space::M, 0, 0);
    errorRow->setSpacing(ad::ErrorGap);
    errorRow->addWidget(new ErrorIcon(errorBox), 0, Qt::AlignTop);
    m_errorText = makeLabel(QString(), theme::text::DialogError, Qt::AlignLeft | Qt::AlignVCenter, errorBox);
    errorRow->addWidget(m_errorText, 1);
    // It grows in, so the button under it slides down instead of jumping when a check fails.
    m_errorBox = new RevealBox(errorBox, m_body);
    body->addWidget(m_errorBox);

    body->addSpacing(ad::SectionGap);
    m_primary = new DesktopPrimaryButton(QString(), {}, m_body);
    m_primary->setFixedHeight(primaryButtonHeight);
    m_primary->installEventFilter(this);
    // White on the button's own dark fill, which it keeps while busy.
    m_ring = new ProgressRing(ad::ButtonRing, theme::Color::OnPrimary, m_primary);
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->hide();
    body->addWidget(m_primary);
    // With no field on screen (a step that only informs), Enter presses the primary button.
    OverlayHost::setDefaultFocus(this, m_primary);
    m_footer = new QVBoxLayout;
    m_footer->setSpacing(0);
    body->addLayout(m_footer);
    body->addStretch(1);

    m_scroll->setWidget(m_body);
    // The scroll area fills the widget it shows; the card's own white shows through instead.
    m_body->setAutoFillBackground(false);
    m_body->installEventFilter(this);
    outer->addWidget(m_scroll, 1);
}

FormDialogFrame::~FormDialogFrame() = default;

QAbstractButton *FormDialogFrame::closeButton() const
{
    return m_close;
}

QAbstractButton *FormDialogFrame::backButton() const
{
    return m_back;
}

bool FormDialogFrame::isPrimaryBusy() const
{
    return !m_ring->isHidden();
}

QWidget *FormDialogFrame::makeLogo(int size)
{
    auto *logo = new LogoView(size, this);
    if (const engine::Engine *running = engine::Engine::current())
        m_logoImage = QImage(running->assetPath(BrandMark::logoAssetName()));
    logo->setImage(m_logoImage);
    m_logo = logo;
    return logo;
}

void FormDialogFrame::setLogo(const QImage &logo)
{
    m_logoImage = logo;
    if (m_logo)
        static_cast<LogoView *>(m_logo)->setImage(logo);
}

void FormDialogFrame::setError(const std::optional<QString> &message)
{
    m_error = message;
    m_errorText->setText(message.value_or(QString()));
    m_errorBox->setRevealed(message.has_value());
}

void FormDialogFrame::setPrimary(const QString &label, DesktopButtonBase::Action action, bool busy)
{
    m_primary->setLabel(busy ? QString() : label);
    m_primary->setAccessibleName(label);
    m_primary->setAction(busy ? DesktopButtonBase::Action() : std::move(action));
    m_primary->setBusyLook(busy);
    m_ring->setVisible(busy);
}

void FormDialogFrame::setBackShown(bool shown, bool enabled)
{
    m_back->setVisible(shown);
    m_back->setEnabled(enabled);
}

void FormDialogFrame::closeWith(const QString &address)
{
    OverlayHost::finish(this, address);
}

QLabel *FormDialogFrame::makeTitle(const QString &text, QWidget *parent)
{
    return makeLabel(text, theme::text::TitleMedium, Qt::AlignHCenter, parent);
}

QLabel *FormDialogFrame::makeDescription(const QString &text, QWidget *parent)
{
    return makeLabel(text, theme::text::DialogDesc, Qt::AlignHCenter, parent);
}

QLabel *FormDialogFrame::makeStepTag(const QString &text, QWidget *parent)
{
    return makeLabel(text, theme::text::StepTag, Qt::AlignHCenter, parent);
}

DesktopButton *FormDialogFrame::makeTextButton(const QString &label, QWidget *parent)
{
    // Its action is the caller's (connected to clicked); it is enabled and disabled directly.
    auto *button = new DesktopButton(theme::style::FormTextButton, label, []() {}, parent);
    return button;
}

void FormDialogFrame::addLeadingIcon(DesktopTextField *field, Icons::Icon icon)
{
    QLineEdit *editor = field->lineEdit();
    editor->setTextMargins(ad::FieldIcon + ad::FieldIconGap, 0, 0, 0);
    new LeadingIcon(icon, editor);
}

QSize FormDialogFrame::sizeHint() const
{
    return {ad::MaxWidth, heightForWidth(ad::MaxWidth)};
}

int FormDialogFrame::heightForWidth(int width) const
{
    const int body = m_body->hasHeightForWidth() ? m_body->heightForWidth(width) : m_body->sizeHint().height();
    return ad::PaddingTop + ad::HeaderButton + body;
}

void FormDialogFrame::showEvent(QShowEvent *event)
{
    OverlayCard::showEvent(event);
    orderTabs();
}

void FormDialogFrame::orderTabs()
{
    // The steps' own order stands (their controls are made top to bottom); the primary button and the footer are
    // moved behind the last control of the steps.
    const auto stopsIn = [](const QLayout *layout) {
        QList<QWidget *> stops;
        for (int i = 0; i < layout->count(); ++i) {
            QWidget *w = layout->itemAt(i)->widget();
            if (!w)
                continue;
            if (w->focusPolicy() & Qt::TabFocus)
                stops << w;
            stops << focus_ring::tabStops(w);
        }
        // A widget that hands its focus to a child is no stop of its own.
        stops.removeIf([](const QWidget *w) { return w->focusProxy() != nullptr; });
        return stops;
    };
    const QList<QWidget *> steps = stopsIn(m_content);
    if (steps.isEmpty())
        return;
    QList<QWidget *> tail{steps.constLast(), m_primary};
    tail << stopsIn(m_footer);
    focus_ring::chain(tail);
}

bool FormDialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        // The body's content changed: the overlay sizes and centres the card again.
        updateGeometry();
        orderTabs();
    } else if (watched == m_primary && event->type() == QEvent::Resize) {
        m_ring->move((m_primary->width() - m_ring->width()) / 2, (m_primary->height() - m_ring->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}
