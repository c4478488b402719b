/*
 * Builds one collapsible card from a header that is painted by hand and a body made of ordinary
 * widgets. A press on the header only runs the callback given to the constructor; the card changes
 * when its owner answers with setOpen, which turns the chevron and shows or hides the body. The
 * body is built from the card's own copy of the branch at the first opening, then kept, so later
 * toggles only change its visibility.
 */
#include "features/workspace/presentation/widgets/detail/MindmapBranchCard.h"

#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/ControlledCheckButton.h"
#include "features/workspace/presentation/widgets/detail/TextBlockLayout.h"
#include "features/workspace/presentation/widgets/detail/TextChip.h"
#include "theme/DetailStyle.h"
#include "widgets/FlowLayout.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mm = theme::mindmap;

namespace {

const TextChip::Look kLabelChip{.text = mm::LabelChip,
                                 .height = 0,
                                 .paddingH = mm::LabelChipPaddingH,
                                 .paddingV = mm::LabelChipPaddingV,
                                 .radius = mm::LabelChipRadius,
                                 .fill = mm::LabelChipTint,
                                 .align = Qt::AlignLeft};
const TextChip::Look kKidChip{.text = mm::KidChip, .height = mm::KidChipHeight, .paddingH = mm::KidChipPaddingH,
                              .outline = mm::KidChipOutline};

// The header: bar, title, chevron; one click target that asks the view to open or close the branch.
class Header : public ControlledCheckButton
{
public:
    // The angle starts at its final value, so a card made open appears with its chevron already
    // down. The card's constructor calls setOpen with the same value, which returns early because
    // the checked state matches.
    Header(const QString &title, theme::Color colour, bool open, QWidget *parent)
        : ControlledCheckButton(parent), m_title(title, mm::BranchTitle.font(), mm::BranchTitle.lineHeightPx()),
          m_colour(colour), m_turn(new QVariantAnimation(this)), m_angle(open ? 90 : 0)
    {
        setChecked(open);
        setAccessibleName(title);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The title wraps, so a narrower header may need more height; the layout has to ask
        // heightForWidth for it.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_turn->setDuration(int(mm::ChevronAnimation.count()));
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_angle = value.toDouble();
            update();
        });
    }

    void setOpen(bool open)
    {
        // Repeating the current state must not restart the turn.
        if (open == isChecked())
            return;
        setChecked(open);
        m_turn->stop();
        // Starts from the angle on screen, not from the far end: a header closed again while its
        // chevron is at 40 degrees turns from 40 back to 0 without jumping to 90 first.
        m_turn->setStartValue(m_angle);
        m_turn->setEndValue(open ? 90.0 : 0.0);
        m_turn->start();
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // A short title gets HeaderHeight; one that wraps to more lines grows the header, with
        // HeaderPaddingH kept above and below it.
        return std::max(mm::HeaderHeight, m_title.heightFor(titleWidth(width)) + 2 * mm::HeaderPaddingH);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Before the first layout the width can still be 0, which would wrap the title into a very
        // tall column; 320 stands in until there is a real width.
        const int width = this->width() > 0 ? this->width() : 320;
        return {width, heightForWidth(width)};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, mm::HeaderHeight}; }

protected:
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
        // Measured with the same titleWidth as heightForWidth uses, so the lines painted here
        // break where the header's height assumed they would.
        const int titleHeight = m_title.heightFor(titleWidth(width()));
        m_title.draw(p, QPointF(titleLeft(), (height() - titleHeight) / 2.0), titleWidth(width()));
        p.save();
        // The origin moves to the chevron's centre and the icon's box is laid around it, from
        // minus half to plus half its size, so that the rotation turns the icon in place. The
        // restore below puts the focus ring back in widget coordinates.
        p.translate(width() - mm::HeaderPaddingH - mm::Chevron / 2.0, height() / 2.0);
        p.rotate(m_angle);
        Icons::paint(p, Icons::Icon::ChevronRight, QRectF(-mm::Chevron / 2.0, -mm::Chevron / 2.0, mm::Chevron, mm::Chevron),
                     theme::color(theme::Color::Body));
        p.restore();
        if (focus_ring::shows(this))
            focus_ring::paint(p, QRectF(rect()), mm::CardRadius);
    }

private:
    static int titleLeft() { return mm::HeaderPaddingH + mm::BarWidth + mm::HeaderPaddingH / 2 + 4; }
    // What is left after the bar's side, the chevron, its right padding and a gap of half that
    // padding. The floor of 1 keeps the text layout from getting a zero or negative width in a
    // very narrow header.
    static int titleWidth(int width)
    {
        return std::max(1, width - titleLeft() - mm::HeaderPaddingH - mm::Chevron - mm::HeaderPaddingH / 2);
    }

    TextBlockLayout m_title;
    theme::Color m_colour;
    QVariantAnimation *m_turn;
    double m_angle;
};

// The dot of a bullet, in the branch colour at |BulletDotShade|.
class Dot : public QWidget
{
public:
    Dot(theme::Color colour, QWidget *parent) : QWidget(parent), m_colour(colour)
    {
        // As tall as one bullet line: aligned to the top of the row, the dot stays level with the
        // first line however many lines the text wraps to.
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
        p.setBrush(theme::detail::tinted(m_colour, mm::BulletDotShade));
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

// The colour and the branch are stored because the body may be built long after construction. The
// closing setOpen builds it at once for a card that starts open; a closed card has no body until
// it is first opened.
MindmapBranchCard::MindmapBranchCard(const MindmapBranch &branch, theme::Color colour, bool open,
                                     std::function<void()> toggle, QWidget *parent)
    : Card(mm::BranchCard, parent), m_branch(branch), m_colour(colour)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new Header(branch.title, colour, open, this);
    header->setPress(std::move(toggle));
    m_header = header;
    column->addWidget(header);
    setOpen(open);
}

QAbstractButton *MindmapBranchCard::header() const
{
    return static_cast<QAbstractButton *>(m_header);
}

// The cast relies on m_header being set once, in the constructor, to a Header. Closing a card that
// was never opened leaves m_body null, and the visibility step is skipped.
void MindmapBranchCard::setOpen(bool open)
{
    static_cast<Header *>(m_header)->setOpen(open);
    m_open = open;
    if (open && !m_body)
        buildBody();
    if (m_body)
        m_body->setVisible(open);
}

// Runs at most once per card, guarded by the null check in setOpen; a second run would put another
// body under the first.
void MindmapBranchCard::buildBody()
{
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(mm::BodyPaddingH, 0, mm::BodyPaddingH, mm::BodyPaddingBottom);
    column->setSpacing(mm::BodyGap);
    // Tracks whether anything was added, since a non-empty details list can still yield nothing: a
    // single detail with an empty label and no bullets adds no row, and without children the card
    // then shows the "nothing" line. With two bullets, the same detail gives two rows and no chip.
    bool any = false;
    for (const MindmapDetail &detail : m_branch.details) {
        if (!detail.label.isEmpty()) {
            column->addWidget(new TextChip(detail.label, m_colour, kLabelChip, m_body), 0, Qt::AlignLeft);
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
            flow->addWidget(new TextChip(child, m_colour, kKidChip, kids));
        column->addWidget(kids);
        any = true;
    }
    if (!any)
        column->addWidget(new ThemedLabel(ai_result_texts::branchNothing(), mm::Nothing, m_body));
    // The card's layout is the column made in the constructor and holds just the header so far, so
    // the body lands under it.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_body);
}
