/*
 * Builds the whole enlarged note in the constructor and then leaves it as it is, apart from what
 * its child widgets do themselves. A header stands over two pages of equal stretch: the left one
 * scrolls through the note's blocks, the right one holds either a picture or a diagram. Closing
 * goes through OverlayHost, which is asked to dismiss the card.
 */
#include "features/workspace/presentation/widgets/notes/ExpandedNoteBook.h"

#include "features/workspace/presentation/widgets/notes/MindmapDiagram.h"
#include "features/workspace/presentation/widgets/notes/MindmapImageFull.h"
#include "features/workspace/presentation/widgets/notes/NoteBlocks.h"
#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "features/workspace/presentation/widgets/shell/ElidedLabel.h"
#include "features/workspace/presentation/widgets/shell/Hairline.h"
#include "theme/NotesStyle.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/OverlayHost.h"
#include "widgets/ParagraphText.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace sn = theme::notes;

namespace {

// "닫기": a close cross in a light square.
class CloseButton : public QAbstractButton
{
public:
    explicit CloseButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(sn::BookCloseButton, sn::BookCloseButton);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(notes_texts::close());
        // The button shows an icon and no text, so a screen reader has only this name to read.
        setAccessibleName(notes_texts::close());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // MutedFill square, ExpandRadius corners, a Heading Close cross of BookCloseIcon
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(underMouse() ? theme::Color::Stroke : theme::Color::MutedFill));
        p.drawRoundedRect(QRectF(rect()), sn::ExpandRadius, sn::ExpandRadius);
        QRectF icon(0, 0, sn::BookCloseIcon, sn::BookCloseIcon);
        icon.moveCenter(QRectF(rect()).center());
        Icons::paint(p, Icons::Icon::Close, icon, theme::color(theme::Color::Heading));
        if (hasFocus())
            focus_ring::paint(p, rect(), sn::ExpandRadius);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // The base class presses a button on Space; Enter is offered to pressOnEnter first, and
        // only keys it does not take go on to the base.
        if (!focus_ring::pressOnEnter(this, event))
            QAbstractButton::keyPressEvent(event);
    }
};

// A page of the book, its ground in one colour.
class Page : public QWidget
{
public:
    Page(theme::Color ground, QWidget *parent) : QWidget(parent)
    {
        // A plain QWidget does not fill its ground by itself; with this set, it is filled with the
        // palette's Window colour, set below.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, theme::color(ground));
        setPalette(palette);
    }
};

// The widget must not have a layout yet. Spacing starts at 0: the left page then sets its own,
// while the right page adds each gap by hand.
QVBoxLayout *padded(QWidget *widget)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(sn::BookPagePadding, sn::BookPagePadding, sn::BookPagePadding, sn::BookPagePadding);
    column->setSpacing(0);
    return column;
}

} // namespace

// The note is moved into m_note first, so the body must read m_note and not the emptied parameter.
// It is dereferenced at once and therefore has to hold a note.
ExpandedNoteBook::ExpandedNoteBook(DesktopAiNotesWorkspacePanelState::Preview note, std::optional<QImage> picture,
                                   DesktopSuggestionSection::Services suggestions, QWidget *parent)
    : Card(theme::style::NoteBookCard, parent),
      m_note(std::move(note)),
      m_close(new CloseButton(this)),
      m_documentPage(new Page(theme::Color::SurfaceBg, this)),
      m_mindmapPage(new Page(theme::Color::WorkspaceBg, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    header->setFixedHeight(sn::BookHeader);
    auto *headerRow = new QHBoxLayout(header);
    // The right margin is half the left one, which brings the close button nearer to the edge.
    headerRow->setContentsMargins(sn::BookPagePadding, 0, sn::BookPagePadding / 2, 0);
    headerRow->addWidget(new ElidedLabel(m_note->title(), theme::text::BookTitle, header), 1);
    headerRow->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(new Hairline(Qt::Horizontal, theme::Color::Stroke, this));
    auto *pages = new QHBoxLayout;
    pages->setSpacing(0);
    // This page and the mind map's have the same stretch, so they share the width evenly.
    pages->addWidget(m_documentPage, 1);
    pages->addWidget(new Hairline(Qt::Vertical, theme::Color::Stroke, this));
    pages->addWidget(m_mindmapPage, 1);
    column->addLayout(pages, 1);
    connect(m_close, &QAbstractButton::clicked, this, [this]() { OverlayHost::dismiss(this); });

    // The left page: the note's title, its subtitle and its blocks, the mind map left to the right page.
    auto *scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, m_documentPage);
    // Made without a parent and handed to the scroll area by setContent() once its blocks are in
    // place.
    auto *content = new QWidget;
    QVBoxLayout *blocks = padded(content);
    blocks->setSpacing(sn::BlockSpacing);
    auto *title = new ParagraphText(m_note->title(), theme::text::BookPageTitle, content);
    blocks->addWidget(title);
    blocks->addWidget(new ThemedLabel(m_note->subtitle(), theme::text::BookPageLine, content));
    // The book gets a suggestion section of its own, and the services are moved into it, so they
    // cannot be used further down.
    NoteBlocks::add(blocks, *m_note, NoteBlocks::MindmapPlace::Omitted, std::nullopt,
                    new DesktopSuggestionSection(QString(), std::move(suggestions), content), content);
    // Takes the spare height under a short note, which keeps its blocks at the top.
    blocks->addStretch(1);
    scroll->setContent(content);
    auto *left = new QVBoxLayout(m_documentPage);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(scroll);

    // The right page: the picture when the note has one (nothing under the heading when it does not decode),
    // else the large diagram of its mind map.
    QVBoxLayout *right = padded(m_mindmapPage);
    right->addWidget(new ThemedLabel(notes_texts::mindmap(), theme::text::BookPageTitle, m_mindmapPage));
    right->addSpacing(sn::TitleLineGap);
    auto *line = new ThemedLabel(notes_texts::mindmapPageLine(), theme::text::BookPageLine, m_mindmapPage);
    line->setWordWrap(true);
    right->addWidget(line);
    right->addSpacing(sn::HeaderGap);
    const std::optional<QString> &image = m_note->content().mindmapImage();
    // The note's own image decides, not the picture passed in: when the image is missing or empty,
    // the diagram is shown even if a picture came along. An image without a decoded picture does
    // not fall back to the diagram.
    if (image && !image->isEmpty()) {
        if (picture) {
            m_picture = new MindmapImageFull(*picture, m_mindmapPage);
            right->addWidget(m_picture, 1);
        } else {
            // Fills the page in place of the picture, so the heading and its line stay at the top.
            right->addStretch(1);
        }
    } else {
        auto *mapScroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, m_mindmapPage);
        auto *mapContent = new QWidget;
        auto *mapColumn = new QVBoxLayout(mapContent);
        mapColumn->setContentsMargins(0, 0, 0, 0);
        // Made only in this branch, so diagram() and picture() are never both set. The form is
        // kept by reference in the diagram and must outlive it.
        m_diagram = new MindmapDiagram(m_note->effectiveMindmap(), sn::LargeMindmap);
        mapColumn->addWidget(NoteBlocks::card(notes_texts::mindmap(), m_diagram, mapContent));
        // Leaves the card at its own height instead of stretching it down the page.
        mapColumn->addStretch(1);
        mapScroll->setContent(mapContent);
        right->addWidget(mapScroll, 1);
    }
}
