/*
 * Shows two plan cards in a row and turns a click on either into a call of the choice callback. A
 * click leaves both cards as they look; only setValues changes them, and it always sets the pair
 * together. Each card keeps its own title, price, caption and chosen flag, and both painting and
 * the selector's queries read these back, so the selector stores no second copy of the selection.
 */
#include "features/workspace/presentation/widgets/billing/PlanSelector.h"

#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "theme/BillingStyle.h"
#include "widgets/AccessibleControl.h"
#include "widgets/FocusRing.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

namespace bs = theme::billing;

// One plan card: title, price in large type, caption. The chosen card is white with dark text in a teal frame; a
// screen reader reads a radio button named by the title, the price and caption its description.
class PlanOption : public QAbstractButton, public AccessibleControl
{
public:
    explicit PlanOption(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The cached texts feed three readers: paintEvent, the accessible name and description, and
    // the selector's getters. A repaint is enough after a change, because sizeHint depends on the
    // text styles and not on the texts.
    void setValues(const QString &title, const QString &price, const QString &caption, bool chosen)
    {
        m_title = title;
        m_price = price;
        m_caption = caption;
        m_chosen = chosen;
        setAccessibleName(title);
        setAccessibleDescription(price + QLatin1Char(' ') + caption);
        update();
    }

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    void addAccessibleState(QAccessible::State &state) const override
    {
        // The button is never made checkable in Qt's own sense, so the checked state has to come
        // from m_chosen here.
        state.checkable = true;
        state.checked = m_chosen;
    }


    QString title() const { return m_title; }
    QString price() const { return m_price; }
    QString caption() const { return m_caption; }
    bool chosen() const { return m_chosen; }

    QSize sizeHint() const override
    {
        // Three line heights and the two gaps between them, with padding above and below. The
        // vertical policy is Fixed, so this is the card's real height, while the width of 160 is
        // only a hint that the layout may stretch.
        const int h = 2 * bs::PlanPadding + theme::text::PlanTitle.lineHeightPx() + theme::space::Xs +
                      theme::text::PlanPrice.lineHeightPx() + theme::space::Xs +
                      theme::text::PlanCaption.lineHeightPx();
        return {160, h};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // ╭ PlanRadius, PlanBorder slate / PlanChosenBorder teal ╮
        // │ PlanPadding  title                                   │
        // │              price (large)                           │
        // │              caption                                 │
        // ╰──────────────────────────────────────────────────────╯ white with dark text when chosen;
        //                                                          the focus ring over the frame for the keyboard
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int border = m_chosen ? bs::PlanChosenBorder : bs::PlanBorder;
        // A pen is centred on its path, so the box is pulled in by half the border to keep the
        // whole stroke inside the widget: a border of 2 moves each side in by 1.
        const QRectF box = QRectF(rect()).adjusted(border / 2.0, border / 2.0, -border / 2.0, -border / 2.0);
        p.setPen(QPen(theme::color(m_chosen ? theme::Color::BillingAccent : theme::Color::BillingCardStroke), border));
        p.setBrush(theme::color(m_chosen ? theme::Color::SurfaceBg : theme::Color::BillingCardBg));
        p.drawRoundedRect(box, bs::PlanRadius, bs::PlanRadius);
        const QColor strong = theme::color(m_chosen ? theme::Color::Primary : theme::Color::OnDark);
        const QColor muted = theme::color(m_chosen ? theme::Color::Body : theme::Color::BillingMutedOnDark);
        // The bottom edge does not matter here, since draw sets the height for each line.
        QRect line = rect().adjusted(bs::PlanPadding, bs::PlanPadding, -bs::PlanPadding, 0);
        // Each call moves the shared rectangle below the line it drew, so the calls must run from
        // top to bottom. Text that is too wide ends in an ellipsis.
        auto draw = [&](const theme::TextStyle &style, const QString &text, const QColor &colour) {
            p.setFont(style.font());
            p.setPen(colour);
            line.setHeight(style.lineHeightPx());
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(text, Qt::ElideRight, line.width()));
            line.translate(0, style.lineHeightPx() + theme::space::Xs);
        };
        draw(theme::text::PlanTitle, m_title, strong);
        draw(theme::text::PlanPrice, m_price, strong);
        draw(theme::text::PlanCaption, m_caption, muted);
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), bs::PlanRadius);
    }

private:
    QString m_title, m_price, m_caption;
    bool m_chosen = false;
};

// The cast is unchecked. It holds because the constructor makes both cards as PlanOption, a type
// the header cannot name; pass no other button.
PlanOption *option(QAbstractButton *button)
{
    return static_cast<PlanOption *>(button);
}

} // namespace

// The callback is called without a test for empty, so it must hold a function.
PlanSelector::PlanSelector(Choice choice, QWidget *parent)
    : QWidget(parent), m_choice(std::move(choice)), m_monthly(new PlanOption(this)), m_annual(new PlanOption(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(bs::PlanGap);
    row->addWidget(m_monthly, 1);
    row->addWidget(m_annual, 1);
    connect(m_monthly, &QAbstractButton::clicked, this, [this]() { m_choice(true); });
    connect(m_annual, &QAbstractButton::clicked, this, [this]() { m_choice(false); });
    option(m_monthly)->setValues(billing_texts::monthly(), billing_texts::monthlyPrice(),
                                 billing_texts::monthlyCaption(), true);
}

void PlanSelector::setValues(bool monthlySelected, bool monthlyShown, const QString &annualPrice,
                             const QString &annualCaption)
{
    // Hiding the monthly card leaves the whole row to the annual one.
    m_monthly->setVisible(monthlyShown);
    option(m_monthly)->setValues(billing_texts::monthly(), billing_texts::monthlyPrice(),
                                 billing_texts::monthlyCaption(), monthlySelected);
    // The annual card's flag is the negation of the monthly one, so exactly one card carries it,
    // even while the monthly card is hidden.
    option(m_annual)->setValues(monthlyShown ? billing_texts::annual() : billing_texts::annualSwitch(), annualPrice,
                                annualCaption, !monthlySelected);
}

QAbstractButton *PlanSelector::monthlyCard() const
{
    return m_monthly;
}

QAbstractButton *PlanSelector::annualCard() const
{
    return m_annual;
}

bool PlanSelector::isMonthlyShown() const
{
    // isHidden reports the card's own flag. isVisible would also be false whenever the parent is
    // not on screen yet.
    return !m_monthly->isHidden();
}

bool PlanSelector::isMonthlyChosen() const
{
    // A hidden monthly card can still carry the flag: after setValues(true, false, ...) both this
    // and isAnnualChosen return false.
    return isMonthlyShown() && option(m_monthly)->chosen();
}

bool PlanSelector::isAnnualChosen() const
{
    return option(m_annual)->chosen();
}

QString PlanSelector::annualTitle() const
{
    return option(m_annual)->title();
}

QString PlanSelector::annualPrice() const
{
    return option(m_annual)->price();
}

QString PlanSelector::annualCaption() const
{
    return option(m_annual)->caption();
}
