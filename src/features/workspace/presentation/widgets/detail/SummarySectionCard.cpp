#include "features/workspace/presentation/widgets/detail/SummarySectionCard.h"

#include "features/workspace/data/ActionChecklist.h"
#include "features/workspace/presentation/widgets/detail/AiResultTexts.h"
#include "features/workspace/presentation/widgets/detail/SectionLooks.h"
#include "features/workspace/presentation/widgets/detail/SummaryCheckTile.h"
#include "features/workspace/presentation/widgets/detail/TextBlockLayout.h"
#include "theme/DetailStyle.h"
#include "widgets/FlowLayout.h"
#include "widgets/ParagraphText.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <vector>

namespace sm = theme::summary;

namespace {

QColor tinted(theme::Color colour, double share)
{
    QColor c = theme::color(colour);
    c.setAlphaF(float(share));
    return c;
}

// The section's icon on a square tinted with its colour.
class IconBox : public QWidget
{
public:
    IconBox(Icons::Icon icon, theme::Color colour, QWidget *parent) : QWidget(parent), m_icon(icon), m_colour(colour)
    {
        setFixedSize(sm::HeaderIconBox, sm::HeaderIconBox);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // a |HeaderIconBox| square with |HeaderIconRadius| corners in the colour at |IconTint|; the icon centred
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tinted(m_colour, sm::IconTint));
        p.drawRoundedRect(QRectF(rect()), sm::HeaderIconRadius, sm::HeaderIconRadius);
        QRectF box(0, 0, sm::HeaderIcon, sm::HeaderIcon);
        box.moveCenter(QRectF(rect()).center());
        Icons::paint(p, m_icon, box, theme::color(m_colour));
    }

private:
    Icons::Icon m_icon;
    theme::Color m_colour;
};

// A fully rounded pill with a text in the colour on the colour's tint: the progress badge and the keyword chips.
class Pill : public QWidget
{
public:
    Pill(const QString &text, theme::Color colour, double tint, const theme::TextStyle &style, int height, int padding,
         QWidget *parent)
        : QWidget(parent), m_text(text), m_colour(colour), m_tint(tint), m_style(style), m_padding(padding)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAccessibleName(text);
    }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override
    {
        return {TextBlockLayout::lineWidth(m_style.font(), m_text) + 2 * padding(), height()};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {2 * padding(), height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // a pill in the colour at |tint|, the text in the colour, elided to fit
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tinted(m_colour, m_tint));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setFont(m_style.font());
        p.setPen(theme::color(m_colour));
        const QRect inside = rect().adjusted(padding(), 0, -padding(), 0);
        p.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(m_text, Qt::ElideRight, inside.width()));
    }

private:
    [[nodiscard]] int padding() const { return m_padding; }

    QString m_text;
    theme::Color m_colour;
    double m_tint;
    const theme::TextStyle &m_style;
    int m_padding;
};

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
    [[nodiscard]] QSize sizeHint() const override
    {
        const int width = this->width() > 0 ? this->width() : 480;
        return {width, heightForWidth(width)};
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
    header->addWidget(new IconBox(section_looks::icon(m_section.look), colour, this), 0, Qt::AlignTop);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(0, std::max(0, (sm::HeaderIconBox - sm::Title.lineHeightPx()) / 2), 0, 0);
    titleColumn->addWidget(new ParagraphText(m_section.title, sm::Title, this));
    header->addLayout(titleColumn, 1);
    if (m_section.hasCheckbox()) {
        m_badge = new Pill(QString(), colour, sm::IconTint, sm::Badge, sm::BadgeHeight, sm::BadgePaddingH, this);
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
            flow->addWidget(new Pill(ai_result_texts::keywordChip(keyword), colour, sm::ChipTint, sm::Chip,
                                     sm::ChipHeight, sm::ChipPaddingH, chips));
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

QString SummarySectionCard::badgeText() const
{
    return m_badge ? static_cast<Pill *>(m_badge)->text() : QString();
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
        static_cast<Pill *>(m_badge)->setText(ai_result_texts::progress(done, total));
}
