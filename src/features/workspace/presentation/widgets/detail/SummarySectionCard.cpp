#include "features/workspace/presentation/widgets/detail/SummarySectionCard.h"

#include "features/workspace/data/ActionChecklist.h"
#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/IconBadge.h"
#include "features/workspace/presentation/widgets/detail/SectionLooks.h"
#include "features/workspace/presentation/widgets/detail/SummaryCheckTile.h"
#include "features/workspace/presentation/widgets/detail/TextBlockLayout.h"
#include "features/workspace/presentation/widgets/detail/TextChip.h"
#include "theme/DetailStyle.h"
#include "widgets/FlowLayout.h"
#include "widgets/ParagraphText.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <vector>

namespace sm = theme::summary;

namespace {

const TextChip::Look kBadge{.text = sm::Badge, .height = sm::BadgeHeight, .paddingH = sm::BadgePaddingH, .fill = sm::IconTint};
const TextChip::Look kKeyword{.text = sm::Chip, .height = sm::ChipHeight, .paddingH = sm::ChipPaddingH, .fill = sm::ChipTint};

// A run of lines that are not check rows (headings, groups, bullets, paragraphs), painted as one widget: laid out
// once per width, only the rows in view drawn, so a summary of thousands of lines stays cheap to lay out and to
// scroll.
class TextLines : public QWidget
{
public:
    TextLines(theme::Color colour, QWidget *parent) : QWidget(parent), m_colour(colour)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void add(const SummaryLine &line, bool firstInCard)
    {
        const theme::TextStyle &style = styleOf(line.kind);
        const bool leads = !firstInCard && (line.kind == LineKind::Heading || line.kind == LineKind::Group);
        m_rows.push_back({line.kind, TextBlockLayout(line.text, style.font(), style.lineHeightPx()),
                          leads ? sm::LeadGap : 0, style.lineHeightPx()});
        m_laidWidth = -1;
        m_texts << line.text;
        setAccessibleName(m_texts.join(QLatin1Char('\n')));
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        layOut(width);
        return m_height;
    }
    // Asked for by the layouts' minimum-size pass at no width in particular: laying every row out at a made-up
    // width there would shape every line twice.
    [[nodiscard]] QSize sizeHint() const override
    {
        if (m_laidWidth > 0)
            return {m_laidWidth, m_height};
        int height = 0;
        for (const Row &row : m_rows)
            height += row.lead + row.band + sm::LineGap;
        return {0, height};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // per row: a heading in its heavy face; a group's person mark and name in the section colour; a bullet's
        // |BulletDot| dot in the section colour and its text; a paragraph; |LineGap| between rows
        layOut(width());
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect clip = event->rect();
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row &row = m_rows[i];
            const int top = m_tops[i];
            const int height = row.layout.heightFor(textWidth(row.kind, width()));
            if (top > clip.bottom() || top + height < clip.top())
                continue;
            const int indent = indentOf(row.kind);
            if (row.kind == LineKind::Bullet) {
                p.setPen(Qt::NoPen);
                p.setBrush(theme::color(m_colour));
                const double x = (sm::BulletColumn - sm::BulletDot) / 2.0;
                p.drawEllipse(QRectF(x, top + (row.band - sm::BulletDot) / 2.0, sm::BulletDot, sm::BulletDot));
            } else if (row.kind == LineKind::Group) {
                Icons::paint(p, Icons::Icon::Person,
                             QRectF(0, top + (row.band - sm::GroupIcon) / 2.0, sm::GroupIcon, sm::GroupIcon),
                             theme::color(m_colour));
            }
            p.setPen(row.kind == LineKind::Group ? theme::color(m_colour) : theme::color(styleOf(row.kind).color));
            row.layout.draw(p, QPointF(indent, top), textWidth(row.kind, width()), QRectF(clip));
        }
    }
    void resizeEvent(QResizeEvent *) override { layOut(width()); }

private:
    struct Row
    {
        LineKind kind;
        TextBlockLayout layout;
        int lead;
        int band;
    };

    static const theme::TextStyle &styleOf(LineKind kind)
    {
        switch (kind) {
        case LineKind::Heading: return sm::Heading;
        case LineKind::Group: return sm::Group;
        case LineKind::Bullet: return sm::Bullet;
        default: return sm::Paragraph;
        }
    }
    static int indentOf(LineKind kind)
    {
        if (kind == LineKind::Bullet)
            return sm::BulletColumn + sm::BulletGap;
        if (kind == LineKind::Group)
            return sm::GroupIcon + sm::GroupIconGap;
        return 0;
    }
    static int textWidth(LineKind kind, int width) { return std::max(1, width - indentOf(kind)); }

    void layOut(int width) const
    {
        if (width == m_laidWidth)
            return;
        m_tops.assign(m_rows.size(), 0);
        int y = 0;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (i > 0)
                y += sm::LineGap;
            y += m_rows[i].lead;
            m_tops[i] = y;
            y += m_rows[i].layout.heightFor(textWidth(m_rows[i].kind, width));
        }
        m_height = y;
        m_laidWidth = width;
    }

    theme::Color m_colour;
    std::vector<Row> m_rows;
    QStringList m_texts;
    mutable std::vector<int> m_tops;
    mutable int m_height = 0;
    mutable int m_laidWidth = -1;
};

} // namespace

SummarySectionCard::SummarySectionCard(SummarySection section, ActionChecklist *checklist, QWidget *parent)
    : Card(sm::Card, parent), m_section(std::move(section)), m_checklist(checklist)
{
    const theme::Color colour = section_looks::colour(m_section.look);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sm::CardPadding, sm::CardPadding, sm::CardPadding, sm::CardPadding);
    column->setSpacing(0);

    // The title's first line and the badge stand level with the middle of the icon square; a long title wraps
    // below it.
    auto *header = new QHBoxLayout;
    header->setSpacing(sm::HeaderGap);
    header->addWidget(new IconBadge(section_looks::icon(m_section.look),
                                    {sm::HeaderIconBox, sm::HeaderIcon, sm::HeaderIconRadius, colour, sm::IconTint, colour},
                                    this),
                      0, Qt::AlignTop);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(0, std::max(0, (sm::HeaderIconBox - sm::Title.lineHeightPx()) / 2), 0, 0);
    titleColumn->addWidget(new ParagraphText(m_section.title, sm::Title, this));
    header->addLayout(titleColumn, 1);
    if (m_section.hasCheckbox()) {
        m_badge = new TextChip(QString(), colour, kBadge, this);
        auto *badgeColumn = new QVBoxLayout;
        badgeColumn->setContentsMargins(0, std::max(0, (sm::HeaderIconBox - sm::BadgeHeight) / 2), 0, 0);
        badgeColumn->addWidget(m_badge);
        badgeColumn->addStretch(1);
        header->addLayout(badgeColumn);
    }
    column->addLayout(header);
    column->addSpacing(sm::HeaderBottom);

    if (!m_section.keywords.isEmpty()) {
        auto *chips = new QWidget(this);
        auto *flow = new FlowLayout(sm::ChipGap, sm::ChipGap, chips);
        for (const QString &keyword : m_section.keywords)
            flow->addWidget(new TextChip(ai_result_texts::keywordChip(keyword), colour, kKeyword, chips));
        column->addWidget(chips);
    }
    TextLines *run = nullptr;
    bool first = true;
    for (const SummaryLine &line : m_section.lines) {
        if (line.kind == LineKind::Checkbox) {
            run = nullptr;
            if (!first)
                column->addSpacing(sm::LineGap);
            const QString text = line.text;
            auto *tile = new SummaryCheckTile(text, checklist->isDone(text, line.ticked), colour,
                                              [checklist, text](bool done) { checklist->set(text, done); }, this);
            column->addWidget(tile);
            m_tiles << tile;
        } else {
            if (!run) {
                if (!first)
                    column->addSpacing(sm::LineGap);
                run = new TextLines(colour, this);
                column->addWidget(run);
            }
            run->add(line, first);
        }
        first = false;
    }
    refresh();
}

QSize SummarySectionCard::sizeHint() const
{
    // Its height follows its width. Asked for a hint at no width in particular (the layouts' size-hint pass), it
    // answers at the width it was last given, else at its least, so that pass never lays every line out at a
    // width the card is not shown at (each new width shapes all its text again).
    if (m_laidWidth > 0)
        return {m_laidWidth, heightForWidth(m_laidWidth)};
    return minimumSizeHint();
}

void SummarySectionCard::resizeEvent(QResizeEvent *event)
{
    m_laidWidth = width();
    Card::resizeEvent(event);
}

QString SummarySectionCard::badgeText() const
{
    return m_badge ? m_badge->text() : QString();
}

void SummarySectionCard::refresh()
{
    int total = 0;
    int done = 0;
    qsizetype tile = 0;
    for (const SummaryLine &line : m_section.lines) {
        if (line.kind != LineKind::Checkbox)
            continue;
        const bool isDone = m_checklist->isDone(line.text, line.ticked);
        ++total;
        done += isDone ? 1 : 0;
        if (tile < m_tiles.size())
            m_tiles.at(tile++)->setDone(isDone);
    }
    if (m_badge)
        m_badge->setText(ai_result_texts::progress(done, total));
}
