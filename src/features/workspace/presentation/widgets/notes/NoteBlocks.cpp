/*
 * Turns an AI note into a column of titled cards. NoteBlocks::add() walks through the note's
 * content in a fixed order, builds a body for each part and wraps most of them with card(), while
 * helpers return null for a block that should not appear. Long lists and chips are painted by hand
 * instead of being built from labels, so they set their own accessible names. Bodies are created
 * without a parent and get one when a card or row takes them over. The suggestions block is the
 * exception: it belongs to the caller and is only placed here.
 */
#include "features/workspace/presentation/widgets/notes/NoteBlocks.h"

#include "features/workspace/presentation/state/AiNotePreview.h"
#include "features/workspace/presentation/widgets/notes/ActionsBlock.h"
#include "features/workspace/presentation/widgets/notes/MindmapDiagram.h"
#include "features/workspace/presentation/widgets/notes/MindmapImageBlock.h"
#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "features/workspace/presentation/widgets/notes/TextLines.h"
#include "features/workspace/suggestions/DesktopSuggestionSection.h"
#include "theme/NotesStyle.h"
#include "widgets/Card.h"
#include "widgets/FlowLayout.h"
#include "widgets/ParagraphText.h"
#include "widgets/ThemedLabel.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace sn = theme::notes;

namespace {

// A list of items, each after a small dot (or after "• "), wrapping at the width: drawn by one widget, its
// lines broken once per width, so a note with hundreds of points lays out at once.
class BulletList : public QWidget
{
public:
    // Dot is painted as a circle with the text indented beside it. Text puts the bullet characters
    // into the string before wrapping, so continuation lines start at the left edge, under the
    // bullet.
    enum class Mark { Dot, Text };

    // The items are fixed from here on, which is what lets lay() keep its results without ever
    // clearing them. The joined items serve as the accessible name, as there are no child labels
    // to read.
    BulletList(QStringList items, Mark mark, QWidget *parent) : QWidget(parent), m_items(std::move(items)), m_mark(mark)
    {
        // The height follows from how the items wrap, so layouts must ask heightForWidth() instead
        // of relying on the size hint alone.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setFont(theme::text::NoteBlockBody.font());
        setAccessibleName(m_items.join(QLatin1Char('\n')));
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return lay(width).height; }
    // A nominal width with the height that belongs to it; the real width comes from the layout.
    [[nodiscard]] QSize sizeHint() const override { return {sn::SourceChipWidth * 2, heightForWidth(sn::SourceChipWidth * 2)}; }
    // Lets the list shrink below its hint, so a long text never forces its column wider.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // per item: a BulletDot dot (or "• ") | BulletGap | its lines, BulletRowGap between items
        const Laid &laid = lay(width());
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font());
        const int lineHeight = theme::text::NoteBlockBody.lineHeightPx();
        const QRect visible = event->rect();
        for (const Laid::Item &item : laid.items) {
            // Only what the paint asks for: a list of hundreds of items in a scroll area shows a few at a time.
            const int height = int(item.lines.size()) * lineHeight;
            // Items are stored from top to bottom, so once one starts below the visible part, all
            // later ones do too.
            if (item.top > visible.bottom())
                break;
            // Items wholly above the visible part are skipped, but the loop goes on, as later ones
            // may reach into it.
            if (item.top + height < visible.top())
                continue;
            if (m_mark == Mark::Dot) {
                p.setPen(Qt::NoPen);
                p.setBrush(theme::color(theme::Color::Heading));
                // The dot is centred on the item's first line only: with a line height of 20 and a
                // dot of 6 it starts 7 pixels below the item's top.
                p.drawEllipse(QRectF(0, item.top + (lineHeight - sn::BulletDot) / 2.0, sn::BulletDot, sn::BulletDot));
            }
            p.setPen(theme::color(theme::text::NoteBlockBody.color));
            int top = item.top;
            for (const QString &line : item.lines) {
                // The lines were already broken to fit this width, so each is drawn as a single
                // line and not wrapped again.
                p.drawText(QRect(indent(), top, width() - indent(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           line);
                top += lineHeight;
            }
        }
    }

private:
    // The outcome of breaking all items at one width: the total height, and for each item its top
    // and its lines.
    struct Laid
    {
        struct Item
        {
            int top;
            QStringList lines;
        };
        // No real width is negative, so a default value never matches a request.
        int width = -1;
        int height = 0;
        QList<Item> items;
    };
    [[nodiscard]] int indent() const
    {
        return m_mark == Mark::Dot ? sn::BulletDot + sn::BulletGap : 0;
    }
    // Returns the stored layout for this width or makes a new one. The reference points into
    // m_laid and holds only until a call with another width, which may drop or move entries;
    // callers use it before asking again.
    const Laid &lay(int width) const
    {
        // The layout asks at a few widths (with and without the scroll bar); each is broken once.
        for (const Laid &l : m_laid)
            if (l.width == width)
                return l;
        // At most three widths are kept. The one laid out first goes first, however recently it
        // was used.
        if (m_laid.size() >= 3)
            m_laid.removeFirst();
        m_laid.append(Laid{width, 0, {}});
        Laid &laid = m_laid.last();
        const QFont f = font();
        const int lineHeight = theme::text::NoteBlockBody.lineHeightPx();
        // A list narrower than its indent would leave zero or negative room; wrapping is given at
        // least one pixel.
        const int room = std::max(1, width - indent());
        int top = 0;
        for (const QString &item : m_items) {
            const QString text = m_mark == Mark::Text ? notes_texts::bullet() + item : item;
            const QStringList lines = TextLines::wrapped(text, f, room);
            // The gap goes between items, not before the first or after the last. With a line
            // height of 20 and a gap of 6, items of two lines and one line get the tops 0 and 46,
            // and the height is 66.
            if (top > 0)
                top += sn::BulletRowGap;
            laid.items.append({top, lines});
            top += int(lines.size()) * lineHeight;
        }
        laid.height = top;
        return laid;
    }

    QStringList m_items;
    Mark m_mark;
    mutable QList<Laid> m_laid;
};

// A rounded chip of one line: a keyword ("#출시").
class KeywordChip : public QWidget
{
public:
    KeywordChip(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
    {
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The width comes from the whole text, which is never cut, and the fixed size policy keeps the
    // layout from squeezing it.
    [[nodiscard]] QSize sizeHint() const override
    {
        return {QFontMetrics(theme::text::NoteKeyword.font()).horizontalAdvance(m_text) + 2 * sn::KeywordPaddingH,
                sn::KeywordHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // MutedFill capsule, KeywordPaddingH | text | KeywordPaddingH
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::MutedFill));
        p.drawRoundedRect(QRectF(rect()), sn::KeywordRadius, sn::KeywordRadius);
        p.setFont(theme::text::NoteKeyword.font());
        p.setPen(theme::color(theme::text::NoteKeyword.color));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
};

// A source recording: its title on one line, cut with an ellipsis, over "07.03 09:05 · AI 완료".
class SourceChip : public QWidget
{
public:
    // Both texts are composed once here, so the chip keeps what the recording said at that moment.
    // The accessible name holds the whole title, also when the painted one is cut.
    SourceChip(const DesktopCloudRecording &recording, QWidget *parent)
        : QWidget(parent), m_title(recording.displayTitle()),
          m_meta(notes_texts::shortDate(recording.recordedAt()) + notes_texts::aiDone())
    {
        setAccessibleName(m_title);
        setAccessibleDescription(m_meta);
        // All chips have the same size whatever their title: the height is one title line, the
        // gap, one meta line and the padding above and below.
        setFixedSize(sn::SourceChipWidth, 2 * sn::SourceChipPadding + theme::text::NoteSourceTitle.lineHeightPx() + sn::LineGap
                                              + theme::text::NoteSourceMeta.lineHeightPx());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // NoteSourceCard | SourceChipPadding | title over meta, each one line cut with an ellipsis
        QPainter p(this);
        Card::paint(p, QRectF(rect()), theme::style::NoteSourceCard);
        const int width = this->width() - 2 * sn::SourceChipPadding;
        int top = sn::SourceChipPadding;
        // Title and meta take the same path with their own style; top moves down by the line
        // height and gap after each. The advance after the meta line is not used again.
        for (const auto &[text, style] : {std::pair{m_title, theme::text::NoteSourceTitle}, std::pair{m_meta, theme::text::NoteSourceMeta}}) {
            const QFont f = style.font();
            p.setFont(f);
            p.setPen(theme::color(style.color));
            p.drawText(QRect(sn::SourceChipPadding, top, width, style.lineHeightPx()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QFontMetrics(f).elidedText(text, Qt::ElideRight, width));
            top += style.lineHeightPx() + sn::LineGap;
        }
    }

private:
    QString m_title;
    QString m_meta;
};

// Puts the items into one wrapping row and makes them its children, so they are deleted with it.
QWidget *chips(const QList<QWidget *> &items, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *flow = new FlowLayout(sn::ChipRowGap, sn::ChipRowGap, row);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *item : items) {
        item->setParent(row);
        flow->addWidget(item);
    }
    return row;
}

QWidget *bullets(const QString &title, const QStringList &items, QWidget *parent)
{
    return NoteBlocks::card(title, new BulletList(items, BulletList::Mark::Dot, nullptr), parent);
}

QWidget *themeHeader(const QString &theme, QWidget *parent)
{
    auto *box = new Card(theme::style::NoteThemeCard, parent);
    box->setAccessibleName(theme);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(sn::ThemePadding, sn::ThemePadding, sn::ThemePadding, sn::ThemePadding);
    layout->addWidget(new ParagraphText(theme, theme::text::NoteTheme, box));
    return box;
}

// There are three outcomes: the picture when it decoded, null when the note has picture text but
// nothing decoded, and the drawn structure only when there is no picture text at all.
QWidget *mindmapBlock(const AiNotePreview &note, const std::optional<QImage> &picture, QWidget *parent)
{
    const std::optional<QString> &image = note.content().mindmapImage();
    if (image && !image->isEmpty()) {
        // A picture that does not decode leaves the place empty: no structure is drawn in its stead.
        if (!picture)
            return nullptr;
        return NoteBlocks::card(notes_texts::mindmap(), new MindmapImageBlock(*picture, nullptr), parent);
    }
    return NoteBlocks::card(notes_texts::mindmap(), new MindmapDiagram(note.effectiveMindmap(), sn::CompactMindmap), parent);
}

} // namespace

// A null body gives a card with its title alone, without the gap below it. Otherwise the card
// becomes the body's parent and deletes it with itself.
QWidget *NoteBlocks::card(const QString &title, QWidget *body, QWidget *parent)
{
    auto *card = new Card(theme::style::NoteBlockCard, parent);
    card->setAccessibleName(title);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(sn::DocBlockPadding, sn::DocBlockPadding, sn::DocBlockPadding, sn::DocBlockPadding);
    column->setSpacing(0);
    column->addWidget(new ThemedLabel(title, theme::text::NoteBlockTitle, card));
    if (body) {
        column->addSpacing(sn::BlockTitleGap);
        body->setParent(card);
        column->addWidget(body);
    }
    return card;
}

// Summary, themes and sources are put in even when empty, as a card with only a title; the other
// parts of the content appear only when they have something to show. The order of the calls is the
// order on screen.
void NoteBlocks::add(QVBoxLayout *column, const AiNotePreview &note, MindmapPlace mindmap,
                     const std::optional<QImage> &picture, DesktopSuggestionSection *suggestions, QWidget *parent)
{
    using namespace notes_texts;
    const DesktopGeneratedAiNote &content = note.content();
    // Lets a helper answer null for "no block", so the calls below need no check of their own.
    const auto put = [column](QWidget *block) {
        if (block)
            column->addWidget(block);
    };
    if (!content.theme().isEmpty())
        put(themeHeader(content.theme(), parent));
    put(card(summary(), content.summary().isEmpty() ? nullptr : new ParagraphText(content.summary(), theme::text::NoteBlockBody),
             parent));
    if (!content.keyPoints().isEmpty())
        put(bullets(keyPoints(), content.keyPoints(), parent));
    put(card(themes(), content.themes().isEmpty() ? nullptr : new BulletList(content.themes(), BulletList::Mark::Text, nullptr),
             parent));
    if (mindmap == MindmapPlace::Compact)
        put(mindmapBlock(note, picture, parent));
    if (!content.decisions().isEmpty())
        put(bullets(decisions(), content.decisions(), parent));
    if (!content.actionItems().isEmpty()) {
        // This block is not made by card(), so its accessible name has to be set here.
        auto *actionsBlock = new ActionsBlock(content.actionItems(), parent);
        actionsBlock->setAccessibleName(actions());
        put(actionsBlock);
    }
    if (!content.risks().isEmpty())
        put(bullets(risks(), content.risks(), parent));
    if (!content.nextActions().isEmpty())
        put(bullets(nextSteps(), content.nextActions(), parent));
    if (!content.keywords().isEmpty()) {
        QList<QWidget *> tags;
        for (const QString &keyword : content.keywords())
            tags << new KeywordChip(QStringLiteral("#") + keyword, nullptr);
        put(card(keywords(), chips(tags, nullptr), parent));
    }
    // mid() stops at the end of the list: nine sources give six chips, four give four, and none
    // leaves the card with its title only.
    QList<QWidget *> sourceChips;
    for (const DesktopCloudRecording &source : note.sources().mid(0, kSourceChips))
        sourceChips << new SourceChip(source, nullptr);
    put(card(sources(), sourceChips.isEmpty() ? nullptr : chips(sourceChips, nullptr), parent));
    // Adding the section to the column makes it a child of the column's widget. The caller must
    // therefore take it out again before deleting that widget, or lose it too.
    if (suggestions) {
        suggestions->setText(note.suggestionText());
        column->addWidget(suggestions);
    }
}
