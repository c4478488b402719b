/*
 * Lays out and paints a mind map without a layout of its own. The constructor makes the pill and
 * the cards, cut to the form's limits; arrange() then walks them row by row, either to measure or
 * to place them. heightForWidth() and resizeEvent() both use that one walk, so the height promised
 * to the parent layout is the height the children take. paintEvent() reads the pill's placed
 * geometry to draw the connector.
 */
#include "features/workspace/presentation/widgets/notes/MindmapDiagram.h"

#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "features/workspace/suggestions/ClampedText.h"
#include "theme/NotesStyle.h"
#include "widgets/Card.h"

#include <QPainter>
#include <QVBoxLayout>

namespace sn = theme::notes;

namespace {

ClampedText *clamped(const QString &text, const theme::TextStyle &style, int lines, QWidget *parent)
{
    return new ClampedText(text, style.font(), theme::color(style.color), lines, parent);
}

// The dark pill of the centre, as wide as its text up to the form's limit.
class CenterPill : public QWidget
{
public:
    CenterPill(const QString &text, const sn::MindmapForm &form, QWidget *parent)
        : QWidget(parent), m_maxWidth(form.centerMaxWidth),
          m_text(clamped(text, form.centerLines > 1 ? theme::text::MindmapCenterLarge : theme::text::MindmapCenterCompact,
                         form.centerLines, this))
    {
        m_text->setAlignment(Qt::AlignHCenter);
        // The full text, so a screen reader also gets what the line limit cuts off.
        setAccessibleName(text);
    }
    // The width is the smallest of the form's limit, the room and what the text needs. A long text
    // with a limit of 200 and a room of 150 gives a pill 150 wide, its height measured from the
    // text wrapped inside the paddings.
    [[nodiscard]] QSize pillSize(int room) const
    {
        // A pixel or two to spare: the measured advance rounds down, and a line set at exactly it may break.
        const int width = std::min({m_maxWidth, room, m_text->sizeHint().width() + 2 * sn::CenterPaddingH + 2});
        // A very narrow room could leave nothing, or less, between the paddings.
        const int inner = std::max(1, width - 2 * sn::CenterPaddingH);
        return {width, m_text->heightForWidth(inner) + 2 * sn::CenterPaddingV};
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Uses the same paddings as pillSize(), so the text gets the width its height was measured
        // for.
        m_text->setGeometry(rect().adjusted(sn::CenterPaddingH, sn::CenterPaddingV, -sn::CenterPaddingH, -sn::CenterPaddingV));
    }
    void paintEvent(QPaintEvent *) override
    {
        // Primary capsule behind the centre's white text
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::Primary));
        // Half the height gives round ends to a low pill; a taller one stops at twice CardRadius.
        const double r = std::min(height() / 2.0, double(sn::CardRadius) * 2);
        p.drawRoundedRect(QRectF(rect()), r, r);
    }

private:
    int m_maxWidth;
    ClampedText *m_text;
};

} // namespace

// The form is kept as a reference, so it must live as long as the diagram.
MindmapDiagram::MindmapDiagram(const DesktopAiNoteMindmap &mindmap, const sn::MindmapForm &form, QWidget *parent)
    : QWidget(parent), m_form(form), m_center(new CenterPill(mindmap.center(), form, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on how many rows the cards wrap onto, so layouts are told to ask for it
    // by width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const bool large = form.itemLines > 1;
    // With 7 branches and a limit of 4, the first 4 get cards; fewer branches than the limit are
    // simply all taken.
    for (const DesktopAiNoteMindmapBranch &branch : mindmap.branches().mid(0, form.branches)) {
        auto *card = new Card(theme::style::MindmapBranch, this);
        card->setFixedWidth(form.cardWidth);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(sn::CardPadding, sn::CardPadding, sn::CardPadding, sn::CardPadding);
        column->setSpacing(sn::LineGap);
        column->addWidget(clamped(branch.title(), large ? theme::text::MindmapBranchTitleLarge : theme::text::MindmapBranchTitle,
                                  form.titleLines, card));
        // The layout already puts LineGap between title and first item, so only the rest is added
        // to reach CardTitleGap.
        column->addSpacing(sn::CardTitleGap - sn::LineGap);
        QStringList lines;
        for (const QString &item : branch.items().mid(0, form.items)) {
            lines << notes_texts::bullet() + item;
            column->addWidget(clamped(lines.constLast(), large ? theme::text::MindmapItemLarge : theme::text::MindmapItem,
                                      form.itemLines, card));
        }
        // A card can be made taller than its text to match its row; the stretch keeps the lines at
        // the top.
        column->addStretch(1);
        // The three lists grow together, so one index means the same card in each.
        m_cards.append(card);
        m_items.append(lines);
        m_titles.append(branch.title());
    }
}

QStringList MindmapDiagram::itemsOf(int index) const
{
    // The index must lie between 0 and branchCards() - 1; at() does not handle others.
    return m_items.at(index);
}

QString MindmapDiagram::titleOf(int index) const
{
    return m_titles.at(index);
}

int MindmapDiagram::arrange(int width, bool place) const
{
    const int pad = m_form.diagramPadding;
    const int room = std::max(1, width - 2 * pad);
    int y = pad;
    // The constructor always makes m_center as a CenterPill; the header knows it only as a
    // QWidget.
    const QSize pill = static_cast<const CenterPill *>(m_center)->pillSize(room);
    if (place)
        m_center->setGeometry((width - pill.width()) / 2, y, pill.width(), pill.height());
    y += pill.height() + m_form.connector;
    if (m_cards.isEmpty())
        return y + pad;
    // A row of n cards has n - 1 gaps, hence the gap added to both sides. Room 500, cards 160 and
    // gap 10 give 510 / 170 = 3, and 3 cards with 2 gaps fill exactly 500. At least one card goes
    // on a row, even if it is wider than the room.
    const int perRow = std::max(1, (room + m_form.gap) / (m_form.cardWidth + m_form.gap));
    for (qsizetype first = 0; first < m_cards.size(); first += perRow) {
        const qsizetype count = std::min<qsizetype>(perRow, m_cards.size() - first);
        // The cards of a row share the height of its tallest, and never go below the form's
        // minimum.
        int rowHeight = m_form.cardMinHeight;
        for (qsizetype i = first; i < first + count; ++i)
            rowHeight = std::max(rowHeight, m_cards.at(i)->heightForWidth(m_form.cardWidth));
        // Taken from the cards really in this row, so a shorter last row is centred by itself: 2
        // cards of 160 with a gap of 10 make 330.
        const int rowWidth = int(count) * m_form.cardWidth + int(count - 1) * m_form.gap;
        int x = (width - rowWidth) / 2;
        for (qsizetype i = first; i < first + count; ++i) {
            if (place)
                m_cards.at(i)->setGeometry(x, y, m_form.cardWidth, rowHeight);
            x += m_form.cardWidth + m_form.gap;
        }
        y += rowHeight + m_form.gap;
    }
    // The loop adds a gap after the last row too; it is taken off again.
    return y - m_form.gap + pad;
}

int MindmapDiagram::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize MindmapDiagram::sizeHint() const
{
    const int width = m_form.cardWidth * 2 + m_form.gap + 2 * m_form.diagramPadding;
    return {width, heightForWidth(width)};
}

QSize MindmapDiagram::minimumSizeHint() const
{
    // One card's width is the least that works; the height is left to heightForWidth().
    return {m_form.cardWidth + 2 * m_form.diagramPadding, 0};
}

void MindmapDiagram::resizeEvent(QResizeEvent *)
{
    // The only call that moves the children: they are in no layout, so each new width has to wrap
    // them again here.
    arrange(width(), true);
}

void MindmapDiagram::paintEvent(QPaintEvent *)
{
    // WorkspaceBg panel; a Stroke connector under the centre pill
    QPainter p(this);
    Card::paint(p, QRectF(rect()), theme::style::MindmapGround);
    const QRect pill = m_center->geometry();
    p.setPen(QPen(theme::color(theme::Color::Stroke), 2));
    // QRect's bottom() is the last row inside the rectangle. A pill at y 20 with height 30 ends at
    // 49; with a connector of 12 the line runs from 50 to 61, and the cards start at 62.
    p.drawLine(QPoint(pill.center().x(), pill.bottom() + 1), QPoint(pill.center().x(), pill.bottom() + m_form.connector));
}
