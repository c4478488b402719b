#include "features/workspace/presentation/widgets/detail/MindmapBranchCard.h"

#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/TextBlockLayout.h"
#include "theme/DetailStyle.h"
#include "widgets/FlowLayout.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mm = theme::mindmap;

namespace {

QColor shade(theme::Color colour, double share)
{
    QColor c = theme::color(colour);
    c.setAlphaF(float(share));
    return c;
}

// The header: bar, title, chevron; one click target that asks the view to open or close the branch.
class Header : public QAbstractButton
{
public:
    Header(const QString &title, theme::Color colour, bool open, QWidget *parent)
        : QAbstractButton(parent), m_title(title, mm::BranchTitle.font(), mm::BranchTitle.lineHeightPx()),
          m_colour(colour), m_turn(new QVariantAnimation(this)), m_angle(open ? 90 : 0)
    {
        setCheckable(true);
        setChecked(open);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_turn->setDuration(int(mm::ChevronAnimation.count()));
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toDouble();
            update();
        });
    }

    std::function<void()> toggle;

    void setOpen(bool open)
    {
        if (open == isChecked())
            return;
        setChecked(open);
        m_turn->stop();
        m_turn->setStartValue(m_angle);
        m_turn->setEndValue(open ? 90.0 : 0.0);
        m_turn->start();
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        return std::max(mm::HeaderHeight, m_title.heightFor(titleWidth(width)) + 2 * mm::HeaderPaddingH);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const int width = this->width() > 0 ? this->width() : 320;
        return {width, heightForWidth(width)};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, mm::HeaderHeight}; }

protected:
    void nextCheckState() override
    {
        if (toggle)
            toggle();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!focus_ring::pressOnEnter(this, event))
            QAbstractButton::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        m_keyboardFocus = false;
        QAbstractButton::focusOutEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        // |HeaderPaddingH| |BarWidth| x |BarHeight| bar, the title in the branch colour, the |Chevron| chevron at
        // the right turned by m_angle (0 right, 90 down)
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = theme::color(m_colour);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(mm::HeaderPaddingH, (height() - mm::BarHeight) / 2.0, mm::BarWidth, mm::BarHeight),
                          mm::BarWidth / 2.0, mm::BarWidth / 2.0);
        p.setPen(colour);
        const int titleHeight = m_title.heightFor(titleWidth(width()));
        m_title.draw(p, QPointF(titleLeft(), (height() - titleHeight) / 2.0), titleWidth(width()));
        p.save();
        p.translate(width() - mm::HeaderPaddingH - mm::Chevron / 2.0, height() / 2.0);
        p.rotate(m_angle);
        Icons::paint(p, Icons::Icon::ChevronRight, QRectF(-mm::Chevron / 2.0, -mm::Chevron / 2.0, mm::Chevron, mm::Chevron),
                     theme::color(theme::Color::Body));
        p.restore();
        if (hasFocus() && m_keyboardFocus)
            focus_ring::paint(p, QRectF(rect()), mm::CardRadius);
    }

private:
    static int titleLeft() { return mm::HeaderPaddingH + mm::BarWidth + mm::HeaderPaddingH / 2 + 4; }
    static int titleWidth(int width)
    {
        return std::max(1, width - titleLeft() - mm::HeaderPaddingH - mm::Chevron - mm::HeaderPaddingH / 2);
    }

    TextBlockLayout m_title;
    theme::Color m_colour;
    QVariantAnimation *m_turn;
    double m_angle;
    bool m_keyboardFocus = false;
};

// A small rounded tag: a detail's label, in bold, in the branch colour on its tint.
class LabelChip : public QWidget
{
public:
    LabelChip(const QString &text, theme::Color colour, QWidget *parent) : QWidget(parent), m_text(text), m_colour(colour)
    {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setAccessibleName(text);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        return {TextBlockLayout::lineWidth(mm::LabelChip.font(), m_text) + 2 * mm::LabelChipPaddingH,
                mm::LabelChip.lineHeightPx() + 2 * mm::LabelChipPaddingV};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {2 * mm::LabelChipPaddingH, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // the branch colour at |LabelChipTint|, |LabelChipRadius| corners; the label elided to fit
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(shade(m_colour, mm::LabelChipTint));
        p.drawRoundedRect(QRectF(rect()), mm::LabelChipRadius, mm::LabelChipRadius);
        p.setFont(mm::LabelChip.font());
        p.setPen(theme::color(m_colour));
        const QRect inside = rect().adjusted(mm::LabelChipPaddingH, 0, -mm::LabelChipPaddingH, 0);
        p.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(m_text, Qt::ElideRight, inside.width()));
    }

private:
    QString m_text;
    theme::Color m_colour;
};

// A child of the branch: a pill outlined in the branch colour at |KidChipOutline|, its text in the colour.
class KidChip : public QWidget
{
public:
    KidChip(const QString &text, theme::Color colour, QWidget *parent) : QWidget(parent), m_text(text), m_colour(colour)
    {
        setFixedHeight(mm::KidChipHeight);
        setAccessibleName(text);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        return {TextBlockLayout::lineWidth(mm::KidChip.font(), m_text) + 2 * mm::KidChipPaddingH, mm::KidChipHeight};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {2 * mm::KidChipPaddingH, mm::KidChipHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // a pill with a 1 px line in the colour at |KidChipOutline|; the text elided to fit
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(shade(m_colour, mm::KidChipOutline), 1));
        p.setBrush(Qt::NoBrush);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setFont(mm::KidChip.font());
        p.setPen(theme::color(m_colour));
        const QRect inside = rect().adjusted(mm::KidChipPaddingH, 0, -mm::KidChipPaddingH, 0);
        p.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(m_text, Qt::ElideRight, inside.width()));
    }

private:
    QString m_text;
    theme::Color m_colour;
};

// The dot of a bullet, in the branch colour at |BulletDotShade|.
class Dot : public QWidget
{
public:
    Dot(theme::Color colour, QWidget *parent) : QWidget(parent), m_colour(colour)
    {
        setFixedSize(mm::BulletDot, mm::Bullet.lineHeightPx());
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // a |BulletDot| disc centred in the first line's band
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(shade(m_colour, mm::BulletDotShade));
        p.drawEllipse(QRectF(0, (height() - mm::BulletDot) / 2.0, mm::BulletDot, mm::BulletDot));
    }

private:
    theme::Color m_colour;
};

QWidget *bullet(const QString &text, theme::Color colour, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(mm::BulletGap);
    line->addWidget(new Dot(colour, row), 0, Qt::AlignTop);
    auto *label = new ThemedLabel(text, mm::Bullet, row);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(label, 1);
    return row;
}

} // namespace

MindmapBranchCard::MindmapBranchCard(const MindmapBranch &branch, theme::Color colour, bool open,
                                     std::function<void()> toggle, QWidget *parent)
    : Card(mm::BranchCard, parent), m_branch(branch), m_colour(colour)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new Header(branch.title, colour, open, this);
    header->toggle = std::move(toggle);
    m_header = header;
    column->addWidget(header);
    setOpen(open);
}

QAbstractButton *MindmapBranchCard::header() const
{
    return static_cast<QAbstractButton *>(m_header);
}

void MindmapBranchCard::setOpen(bool open)
{
    static_cast<Header *>(m_header)->setOpen(open);
    m_open = open;
    if (open && !m_body)
        buildBody();
    if (m_body)
        m_body->setVisible(open);
}

void MindmapBranchCard::buildBody()
{
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(mm::BodyPaddingH, 0, mm::BodyPaddingH, mm::BodyPaddingBottom);
    column->setSpacing(mm::BodyGap);
    bool any = false;
    for (const MindmapDetail &detail : m_branch.details) {
        if (!detail.label.isEmpty()) {
            column->addWidget(new LabelChip(detail.label, m_colour, m_body), 0, Qt::AlignLeft);
            any = true;
        }
        for (const QString &text : detail.bullets) {
            column->addWidget(bullet(text, m_colour, m_body));
            any = true;
        }
    }
    if (!m_branch.children.isEmpty()) {
        auto *kids = new QWidget(m_body);
        auto *flow = new FlowLayout(mm::KidChipGap, mm::KidChipGap, kids);
        for (const QString &child : m_branch.children)
            flow->addWidget(new KidChip(child, m_colour, kids));
        column->addWidget(kids);
        any = true;
    }
    if (!any)
        column->addWidget(new ThemedLabel(ai_result_texts::branchNothing(), mm::Nothing, m_body));
    static_cast<QVBoxLayout *>(layout())->addWidget(m_body);
}
