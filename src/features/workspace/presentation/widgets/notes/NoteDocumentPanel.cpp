/*
 * Shows one note at a time: a header, the scrolled blocks and a row of buttons, or an empty text
 * when there is no note. setNote() decides whether anything changed and whether the picture must
 * be decoded again, then rebuild() replaces the content of the scroll area. The suggestions
 * section outlives each content widget and is moved from one to the next. Saving, sharing and
 * enlarging run as coroutines started through m_tasks, each with its own copy of the preview, so a
 * later setNote() does not change what they work on.
 */
#include "features/workspace/presentation/widgets/notes/NoteDocumentPanel.h"

#include "core/DisplayText.h"
#include "features/workspace/presentation/state/AiNotePdf.h"
#include "features/workspace/presentation/widgets/notes/ExpandedNoteBook.h"
#include "features/workspace/presentation/widgets/notes/NoteBlocks.h"
#include "features/workspace/presentation/widgets/notes/NoteMessageDialog.h"
#include "features/workspace/presentation/widgets/notes/NotesTexts.h"
#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "services/DesktopPdfExportService.h"
#include "theme/NotesStyle.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DesktopButton.h"
#include "widgets/DialogCard.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/ImageText.h"
#include "widgets/OverlayHost.h"
#include "widgets/ParagraphText.h"
#include "widgets/Retirement.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace sn = theme::notes;

namespace {

// "공유 가능": a small green pill with no action.
class ShareReadyPill : public QWidget
{
public:
    explicit ShareReadyPill(QWidget *parent) : QWidget(parent)
    {
        setAccessibleName(notes_texts::shareReady());
        // The size is measured once, from the label in the pill's own font; the text never changes
        // afterwards.
        setFixedSize(QFontMetrics(theme::text::NotePill.font()).horizontalAdvance(notes_texts::shareReady()) + 2 * sn::PillPaddingH,
                     sn::PillHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // PillGreenBg capsule, PillGreenText label
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::PillGreenBg));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setFont(theme::text::NotePill.font());
        p.setPen(theme::color(theme::text::NotePill.color));
        p.drawText(rect(), Qt::AlignCenter, notes_texts::shareReady());
    }
};

// "크게 보기": a small dark square with a chevron pointing right.
class ExpandButton : public QAbstractButton
{
public:
    explicit ExpandButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(sn::ExpandButton, sn::ExpandButton);
        setCursor(Qt::PointingHandCursor);
        // Strong focus takes both Tab and a click, so the button can be reached from the keyboard.
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(notes_texts::enlarge());
        setAccessibleName(notes_texts::enlarge());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Primary square, ExpandRadius corners, an OnPrimary ChevronRight of ExpandIcon
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::Primary));
        p.drawRoundedRect(QRectF(rect()), sn::ExpandRadius, sn::ExpandRadius);
        QRectF icon(0, 0, sn::ExpandIcon, sn::ExpandIcon);
        icon.moveCenter(QRectF(rect()).center());
        Icons::paint(p, Icons::Icon::ChevronRight, icon, theme::color(theme::Color::OnPrimary));
        // The ring is painted last, so it lies above the square and follows its corner radius.
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), sn::ExpandRadius);
    }
    // A key that pressOnEnter() handles stops here; all others go on to QAbstractButton, which
    // presses on Space.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!focus_ring::pressOnEnter(this, event))
            QAbstractButton::keyPressEvent(event);
    }
};

// Made without an action; the panel's constructor gives each button its own.
DesktopButton *secondary(const QString &label, QWidget *parent)
{
    auto *button = new DesktopButton(theme::style::NoteSecondaryButton, label, {}, parent);
    button->setAccessibleName(label);
    return button;
}

} // namespace

// The services are moved into the member first, and the section is then built from the member,
// since the parameter no longer holds them. The member is kept because expand() needs it for each
// book. The section starts without a parent, as there is no content to hold it yet.
NoteDocumentPanel::NoteDocumentPanel(DesktopSuggestionSection::Services suggestions, QWidget *parent)
    : Panel(parent),
      m_suggestionServices(std::move(suggestions)),
      m_empty(new EmptyPanelText(notes_texts::noNoteShown(), this)),
      m_document(new QWidget(this)),
      m_title(new ParagraphText(QString(), theme::text::NoteDocTitle, m_document)),
      m_line(new ThemedLabel(QString(), theme::text::NoteDocLine, m_document)),
      m_expand(new ExpandButton(m_document)),
      m_scroll(new ContentScrollArea(ContentScrollArea::Bar::Thin, m_document)),
      m_suggestions(new DesktopSuggestionSection(QString(), m_suggestionServices, nullptr)),
      m_pdf(secondary(notes_texts::savePdf(), m_document)),
      m_share(secondary(notes_texts::share(), m_document)),
      m_regenerate(secondary(notes_texts::regenerate(), m_document))
{
    // Both get the full stretch, and rebuild() shows exactly one of them.
    body()->addWidget(m_empty, 1);
    body()->addWidget(m_document, 1);
    auto *column = new QVBoxLayout(m_document);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(sn::PillGap);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(sn::TitleLineGap);
    // Two lines at most, whatever the title's length: the buttons and the blocks keep their room.
    m_title->setMaxLines(2);
    m_line->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_line);
    header->addLayout(titles, 1);
    header->addWidget(new ShareReadyPill(m_document), 0, Qt::AlignTop);
    header->addWidget(m_expand, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addSpacing(sn::HeaderGap);
    column->addWidget(m_scroll, 1);
    column->addSpacing(sn::ButtonRowGap);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(sn::ButtonGap);
    // Equal stretch gives the three buttons the same share of the row, whatever the length of
    // their labels.
    for (DesktopButton *button : {m_pdf, m_share, m_regenerate})
        buttons->addWidget(button, 1);
    column->addLayout(buttons);

    // Every press starts its own operation; none disables the buttons while it runs.
    m_pdf->setAction([this]() {
        if (m_note)
            m_tasks.start(savePdf(m_note));
    });
    m_share->setAction([this]() {
        if (m_note)
            m_tasks.start(share(m_note));
    });
    // Regenerating is left to whoever listens to the signal; the panel goes on showing the current
    // note until it is given another.
    m_regenerate->setAction([this]() {
        if (m_note)
            emit regenerateChosen(*m_note);
    });
    connect(static_cast<QAbstractButton *>(m_expand), &QAbstractButton::clicked, this, [this]() {
        if (m_note)
            m_tasks.start(expand(m_note));
    });
    rebuild();
}

NoteDocumentPanel::~NoteDocumentPanel()
{
    // Not a child while no note is laid out; the section owns it then.
    if (!m_suggestions->parent())
        delete m_suggestions;
}

// Gives nothing in three cases: no picture text, an empty one, and one that cannot be decoded. The
// blocks tell the last case from the others by looking at the note's text again.
std::optional<QImage> NoteDocumentPanel::picture(const AiNotePreview &note)
{
    const std::optional<QString> &text = note.content().mindmapImage();
    if (!text || text->isEmpty())
        return std::nullopt;
    QImage image = ImageText::decode(*text);
    if (image.isNull())
        return std::nullopt;  // bad base64 and bytes that are no picture alike show nothing
    return image;
}

void NoteDocumentPanel::setNote(Preview note)
{
    // The same note again leaves everything alone, including the scroll position, which a rebuild
    // would lose with the old content.
    if (note == m_note)
        return;
    // Compared before the move, while both notes are still at hand. A new version of a note with
    // the same picture text keeps the decoded image; going to or from no note counts as a change,
    // so the picture is dropped when the note goes.
    const bool samePicture = note && m_note && note->content().mindmapImage() == m_note->content().mindmapImage();
    m_note = std::move(note);
    if (!samePicture)
        m_picture = m_note ? picture(*m_note) : std::nullopt;  // once per picture text, never at a zoom
    rebuild();
}

// Takes the old content down and, when there is a note, builds a new one. The suggestions section
// must be detached first and can be put into the new content only after that.
void NoteDocumentPanel::rebuild()
{
    m_empty->setVisible(!m_note);
    m_document->setVisible(bool(m_note));
    // The related-information block stays: a new note only gives it a new text.
    m_suggestions->setParent(nullptr);
    // The section was a child of this widget until it was detached above; deleting the widget any
    // earlier would delete the section with it. On the first call there is no old widget, and
    // deleting null does nothing.
    QWidget *old = m_scroll->takeWidget();
    delete old;
    // The old layout went with its widget, so the pointer must not stay behind: blocks() reads
    // null as "nothing laid out".
    m_blocks = nullptr;
    if (!m_note)
        return;
    // Cut before the layout, which would shape the whole of a title of megabytes; the whole title is the tooltip
    // and the name a screen reader reads.
    m_title->setText(DisplayText::forCard(m_note->title()));
    m_title->setToolTip(m_note->title());
    m_title->setAccessibleName(m_note->title());
    m_line->setText(notes_texts::documentLine(m_note->sourceCount()));
    auto *content = new QWidget;
    m_blocks = new QVBoxLayout(content);
    m_blocks->setContentsMargins(0, 0, 0, 0);
    m_blocks->setSpacing(sn::BlockSpacing);
    NoteBlocks::add(m_blocks, *m_note, NoteBlocks::MindmapPlace::Compact, m_picture, m_suggestions, content);
    // Keeps the blocks at the top when they are shorter than the visible area.
    m_blocks->addStretch(1);
    m_scroll->setContent(content);
}

// The closing stretch is an item without a widget and is passed over. The suggestions section
// counts as a block, as it stands in the same layout.
QList<QWidget *> NoteDocumentPanel::blocks() const
{
    QList<QWidget *> out;
    if (!m_blocks)
        return out;
    for (int i = 0; i < m_blocks->count(); ++i)
        if (QWidget *w = m_blocks->itemAt(i)->widget())
            out << w;
    return out;
}

// The whole title of the note, not the shortened text given to the label.
QString NoteDocumentPanel::titleText() const
{
    return m_note ? m_note->title() : QString();
}

// The label keeps the text of the last note after that note is gone, so the note decides whether
// there is a line at all.
QString NoteDocumentPanel::lineText() const
{
    return m_note ? m_line->text() : QString();
}

QCoro::Task<> NoteDocumentPanel::savePdf(Preview note)
{
    // The panel may be destroyed while the export is awaited. The coroutine holds this guard and
    // tests it before it uses the panel again.
    const retirement::Live<NoteDocumentPanel> self = this;
    QString path;
    bool failed = false;
    // C++ does not allow co_await inside a catch handler, so the failure is only noted there and
    // the dialog is awaited after the block.
    try {
        path = co_await DesktopPdfExportService::savePdf(AiNotePdf::fileName(*note), AiNotePdf::sections(*note), note->title());
    } catch (...) {
        failed = true;  // whatever the stage, the user reads one sentence; the tag is not for them
    }
    if (!self)
        co_return;
    // An empty path without a failure ends quietly, with no dialog.
    if (failed)
        co_await showNoteMessageDialog(self, notes_texts::pdfFailed(), notes_texts::tryLater());
    else if (!path.isEmpty())
        co_await showNoteMessageDialog(self, notes_texts::pdfSaved(), path);
}

// A note that yields a request goes to the m_onShare handler, if one is set, and the task ends
// without waiting. Only a note without a request leads to the message.
QCoro::Task<> NoteDocumentPanel::share(Preview note)
{
    const std::optional<DesktopShareRequest> request = note->shareRequest();
    if (request) {
        if (m_onShare)
            m_onShare(*request);
        co_return;
    }
    co_await showNoteMessageDialog(this, notes_texts::shareUnknownTitle(), notes_texts::shareUnknownText());
}

// Without an overlay host there is nowhere to show the book, and the task ends. The book gets the
// picture already decoded for the panel, and the services rather than m_suggestions, which stays
// in the panel's own content.
QCoro::Task<> NoteDocumentPanel::expand(Preview note)
{
    OverlayHost *overlay = OverlayHost::of(this);
    if (!overlay)
        co_return;
    // Window pixels, as the overlay covers the window: the book keeps its margins from each edge, also when the
    // window is resized while it is open.
    auto *book = new ExpandedNoteBook(note, m_picture, m_suggestionServices);
    // The answer is thrown away and nothing of the panel is used after the wait, so no guard is
    // needed as in savePdf().
    const QMargins margins(sn::BookMarginH, sn::BookMarginV, sn::BookMarginH, sn::BookMarginV);
    (void)co_await overlay->ask<bool>(book, this, {.dimmed = false, .fill = margins});
}
